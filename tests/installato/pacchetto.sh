#!/usr/bin/env bash
# The Debian package as `make deb` leaves it: unpacked into a scratch root
# (dpkg -x), it holds the read-only tree under /opt/velarion, the launcher,
# a valid menu entry, the icon and the manual page, and depends on the
# runtime packages of packages.txt only. Then the launcher, started as a new
# user would, makes that user's own tree and starts the program in it; a
# newer program replaces the user's copy and leaves the data alone.
# Arguments: the folder of the package, the source folder. Needs an X display.
set -u
pacchetti=$(readlink -f "$1")
sorgenti=$(readlink -f "$2")
deb=$(ls "$pacchetti"/velarion_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FALLITO: nessun pacchetto in $pacchetti (make deb)"; exit 1; }
prova=$(mktemp -d /tmp/velarion-pacchetto-XXXXXX)
pid=
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; rm -rf "$prova"' EXIT
radice=$prova/radice
opt=$radice/opt/velarion
fallito=0
controlla() { if eval "$2"; then echo "ok: $1"; else echo "FALLITO: $1"; fallito=1; fi; }

attese=$(awk '$2 == "esecuzione" {print $1}' "$sorgenti/packages.txt" | sort | tr '\n' ' ')
dichiarate=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ *$//' | sort | tr '\n' ' ')
controlla "dipendenze: i pacchetti di esecuzione di packages.txt" "[ -n '$attese' ] && [ '$attese' = '$dichiarate' ]"
controlla "nome e versione" "[ \"\$(dpkg-deb -f '$deb' Package)\" = velarion ] && dpkg-deb -f '$deb' Version | grep -qx '[0-9.]*'"

dpkg -x "$deb" "$radice" || { echo "FALLITO: dpkg -x"; exit 1; }
controlla "solo /opt/velarion e /usr" "[ \"\$(ls '$radice' | tr '\n' ' ')\" = 'opt usr ' ]"
for f in bin/velarion bin/pontepdf reader/viewer; do controlla "programma $f" "[ -f '$opt/$f' ] && [ -x '$opt/$f' ]"; done
for f in img/menu/0.png img/mt_caduceo.png png/prescrizione-300dpi.png png/pdf/Prescrizione.pdf \
         png/pdf/Manuale_Velarion.pdf Licenza/LICENZA share/locale/it/LC_MESSAGES/velarion.mo \
         share/velarion/chiave.cfg; do
    controlla "albero: $f" "[ -s '$opt/$f' ]"
done
controlla "Ghostscript" "[ \"\$(readlink '$opt/gs/gs')\" = /usr/bin/gs ]"
controlla "nessun dato nel bin/ di sola lettura" "[ \"\$(ls -A '$opt/bin' | tr '\n' ' ')\" = 'pontepdf velarion ' ]"
controlla "lanciatore /usr/bin/velarion" "[ -x '$radice/usr/bin/velarion' ] && sh -n '$radice/usr/bin/velarion'"

voce=$radice/usr/share/applications/velarion.desktop
controlla "voce di menu valida" "desktop-file-validate '$voce'"
controlla "voce di menu in italiano" "grep -qx 'Name=Velarion' '$voce' && grep -q '^Comment=Prescrizioni magistrali' '$voce' && grep -qx 'Categories=Office;MedicalSoftware;' '$voce' && grep -qx 'Exec=velarion' '$voce' && grep -qx 'Icon=velarion' '$voce'"
icone=$radice/usr/share/icons/hicolor
controlla "icona 48x48" "[ \"\$(identify -format '%w %h %m' '$icone/48x48/apps/velarion.png')\" = '48 48 PNG' ]"
controlla "icona 256x256" "[ \"\$(identify -format '%w %h %m' '$icone/256x256/apps/velarion.png')\" = '256 256 PNG' ]"
controlla "icona scalabile" "xmllint --noout '$icone/scalable/apps/velarion.svg' && grep -q '<svg' '$icone/scalable/apps/velarion.svg'"
# The icon is a drawing, not an empty tile: many colours.
controlla "icona disegnata" "[ \$(identify -format '%k' '$icone/256x256/apps/velarion.png') -gt 50 ]"
pagina=$radice/usr/share/man/man1/velarion.1.gz
controlla "pagina di manuale senza avvisi" "[ -s '$pagina' ] && [ -z \"\$(MANWIDTH=80 man --warnings -l '$pagina' 2>&1 >/dev/null)\" ]"
controlla "pagina di manuale: dati e copie" "MANWIDTH=80 man -l '$pagina' 2>/dev/null | grep -q '^COPIE DI SICUREZZA'"
controlla "copyright" "[ -s '$radice/usr/share/doc/velarion/copyright' ]"

# A new user: no tree yet. The launcher makes it and starts the program there.
casa=$prova/casa
mkdir "$casa"
utente=$casa/.local/share/velarion
avvia() {  # optional argument: the value of XDG_DATA_HOME
    # The launcher replaces itself with the program: $pid is the program.
    env -C / HOME="$casa" XDG_DATA_HOME="${1:-}" "$radice/usr/bin/velarion" >>"$prova/avvio.log" 2>&1 & pid=$!
    for _ in $(seq 1 200); do
        [ -n "$(xdotool search --all --onlyvisible --pid $pid --name '^Velarion$' 2>/dev/null)" ] && return 0
        sleep 0.05
    done
    return 1
}
ferma() { kill $pid 2>/dev/null; wait $pid 2>/dev/null; pid=; }
controlla "primo avvio dal lanciatore" "avvia"
controlla "il programma lavora nel bin/ dell'utente" "[ \"\$(readlink /proc/$pid/cwd)\" = '$utente/bin' ]"
ferma
controlla "bin/ dell'utente: una cartella vera" "[ -d '$utente/bin' ] && [ ! -L '$utente/bin' ]"
controlla "programma copiato accanto ai dati" "[ ! -L '$utente/bin/velarion' ] && cmp -s '$opt/bin/velarion' '$utente/bin/velarion' && cmp -s '$opt/bin/pontepdf' '$utente/bin/pontepdf'"
for d in img png reader gs Licenza share; do
    controlla "collegamento $d" "[ \"\$(readlink '$utente/$d')\" = '$opt/$d' ]"
done

# An upgrade: the user's program is older; data and copies stay as they are.
printf 'vecchio' >"$utente/bin/velarion"
head -c 6000 /dev/urandom >"$utente/bin/pazienti.bin"
cp "$utente/bin/pazienti.bin" "$prova/pazienti.prima"
controlla "dopo un aggiornamento: avvio" "avvia"
ferma
controlla "dopo un aggiornamento: programma sostituito" "cmp -s '$opt/bin/velarion' '$utente/bin/velarion'"
controlla "dopo un aggiornamento: dati intatti" "cmp -s '$prova/pazienti.prima' '$utente/bin/pazienti.bin'"
# XDG_DATA_HOME, when absolute, holds the tree instead; a relative one is ignored.
controlla "con XDG_DATA_HOME: avvio" "avvia '$prova/xdg'"
controlla "con XDG_DATA_HOME: l'albero lì" "[ \"\$(readlink /proc/$pid/cwd)\" = '$prova/xdg/velarion/bin' ]"
ferma
controlla "XDG_DATA_HOME relativa ignorata" "avvia dati-relativi && [ \"\$(readlink /proc/\$pid/cwd)\" = '$utente/bin' ] && [ ! -e /dati-relativi ]"
ferma
controlla "nessun avviso" "! grep -Ei 'warning|critical|errore' '$prova/avvio.log'"
exit $fallito

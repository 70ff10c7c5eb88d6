#!/usr/bin/env bash
# The package's launcher over a data folder someone else could have
# prepared: the tree holds the patients' data and programs that run as the
# user, so it is refused, with a message in a window, whenever another user
# made or can change any part of it, a link stands where a folder should, or
# a link leads out of it; and when the home cannot be written. A tree the
# launcher and the program made themselves starts, again and again.
# Cases owned by a second user are made with useradd when run as root, and
# skipped otherwise.
# Arguments: the folder of the package. Needs an X display and xdotool.
set -u
pacchetti=$(readlink -f "$1")
deb=$(ls "$pacchetti"/velarion_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FALLITO: nessun pacchetto in $pacchetti (make deb)"; exit 1; }
prova=$(mktemp -d /tmp/velarion-altrui-XXXXXX)
chmod 755 "$prova"  # the second user reaches the unpacked tree
pid= altro=
fine() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
    [ -n "$altro" ] && userdel "$altro" 2>/dev/null
    rm -rf "$prova"
}
trap fine EXIT
radice=$prova/radice
dpkg -x "$deb" "$radice" || { echo "FALLITO: dpkg -x"; exit 1; }
lanciatore=$radice/usr/bin/velarion
fallito=0
controlla() { if eval "$2"; then echo "ok: $1"; else echo "FALLITO: $1"; fallito=1; return 1; fi; }
if [ "$(id -u)" = 0 ] && useradd -M -d /nonexistent -s /usr/sbin/nologin "velarion-altro-$$" 2>/dev/null; then
    altro=velarion-altro-$$
else
    echo "saltati: i casi con un secondo utente (servono root e useradd)"
fi

finestra() {  # a visible window named $1 (of process $2, if given), waiting up to 20 s
    for _ in $(seq 1 400); do
        id=$(xdotool search --all --onlyvisible ${2:+--pid "$2"} --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}
# Starts the launcher with the environment given ("VAR=value" ...), as the
# second user when the first argument is "--altro".
avvia() {
    local come=() schermo=()
    if [ "${1:-}" = --altro ]; then
        shift
        come=(runuser -u "$altro" --)
        # The display's cookie, readable by the second user.
        if [ -n "${XAUTHORITY:-}" ] && cp "$XAUTHORITY" "$prova/xauth" && chown "$altro" "$prova/xauth"; then
            schermo=(XAUTHORITY="$prova/xauth")
        fi
    fi
    "${come[@]}" env -C / "${schermo[@]}" "$@" "$lanciatore" >"$prova/avvio.log" 2>&1 & pid=$!
}
# The start is refused: the message in a window, the launcher ends with 1
# when it is closed, and no program started.
rifiutato() {
    local avviso codice
    avviso=$(finestra '^Velarion: avvio impossibile$')
    [ -n "$avviso" ] && xdotool key --window "$avviso" Return 2>/dev/null
    for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
    kill -9 $pid 2>/dev/null
    wait $pid 2>/dev/null; codice=$?; pid=
    [ -n "$avviso" ] && [ $codice = 1 ] && grep -q '^velarion: Velarion non si avvia: ' "$prova/avvio.log"
}
principale() { finestra '^Velarion$' "$pid" >/dev/null; }  # the launcher became the program
ferma() { kill $pid 2>/dev/null; wait $pid 2>/dev/null; pid=; }

# Control: a tree the launcher makes, with the copy and the lock the program
# makes in it, is the user's own and starts again.
buona=$prova/buona
mkdir "$buona"
avvia HOME="$prova" XDG_DATA_HOME="$buona"
controlla "albero nuovo: avvio" "principale"
ferma
head -c 600 /dev/urandom >"$buona/velarion/bin/pazienti.bin"
avvia HOME="$prova" XDG_DATA_HOME="$buona"
controlla "albero fatto dal programma (copia, blocco): avvio di nuovo" "principale && [ -d '$buona/velarion/bin/backup' ]" ||
    cat "$prova/avvio.log"
ferma

# A planted link leading out of the tree: a folder of the user's documents.
documenti=$prova/documenti
mkdir "$documenti" && echo "lettera" >"$documenti/lettera.txt"

caso() {  # name, then the XDG_DATA_HOME its preparation leaves ready
    local nome=$1 xdg=$2
    avvia HOME="$prova" XDG_DATA_HOME="$xdg"
    controlla "$nome: rifiutato con un avviso in una finestra" "rifiutato"
    ferma 2>/dev/null
}
albero_fatto() {  # $1: a fresh XDG_DATA_HOME with a tree as the launcher makes it
    mkdir -p "$1/velarion/bin/backup" && chmod -R 700 "$1"
}

comune=$prova/comune
mkdir -m 777 "$comune"
chmod 777 "$comune"
caso "una XDG_DATA_HOME dove altri scrivono" "$comune"

albero_fatto "$prova/aperta"
chmod 777 "$prova/aperta/velarion"
caso "velarion/ scrivibile da altri" "$prova/aperta"

albero_fatto "$prova/copia"
ln -s "$documenti" "$prova/copia/velarion/bin/backup/.copia-x"
caso "un collegamento in bin/backup/" "$prova/copia"
controlla "un collegamento in bin/backup/: i documenti intatti" "[ \"\$(cat '$documenti/lettera.txt')\" = lettera ]"

mkdir -p "$prova/senza-bin/velarion" "$prova/altrove" && chmod -R 700 "$prova/senza-bin"
ln -s "$prova/altrove" "$prova/senza-bin/velarion/bin"
caso "un collegamento al posto di bin/" "$prova/senza-bin"
controlla "un collegamento al posto di bin/: niente scritto dove porta" "[ -z \"\$(ls -A '$prova/altrove')\" ]"

if [ -n "$altro" ]; then
    # Another user's folder under a shared /tmp-like folder, with a viewer
    # script of theirs that would run as this user at the first document.
    condivisa=$prova/condivisa
    mkdir -m 1777 "$condivisa" && chmod 1777 "$condivisa"
    mkdir -p "$condivisa/velarion/bin" "$condivisa/velarion/reader"
    printf '#!/bin/sh\ntouch %s/eseguito\n' "$prova" >"$condivisa/velarion/reader/viewer"
    chmod 755 "$condivisa/velarion/reader/viewer"
    chown -R "$altro" "$condivisa/velarion"
    caso "velarion/ preparato da un altro utente" "$condivisa"

    # The user's own tree, with a reader/ folder of someone else's in it.
    albero_fatto "$prova/lettore"
    mkdir "$prova/lettore/velarion/reader" && cp "$condivisa/velarion/reader/viewer" "$prova/lettore/velarion/reader/"
    chown -R "$altro" "$prova/lettore/velarion/reader"
    caso "reader/ di un altro utente" "$prova/lettore"
    controlla "nessuno script altrui eseguito" "[ ! -e '$prova/eseguito' ]"

    # A home that cannot be written: said in a window too.
    mkdir "$prova/casa-ro" && chown "$altro" "$prova/casa-ro" && chmod 555 "$prova/casa-ro"
    avvia --altro HOME="$prova/casa-ro" XDG_DATA_HOME=
    controlla "casa di sola lettura: rifiutato con un avviso in una finestra" "rifiutato"
    controlla "casa di sola lettura: l'avviso dice perché" "grep -q 'sola lettura' '$prova/avvio.log'"
fi
exit $fallito

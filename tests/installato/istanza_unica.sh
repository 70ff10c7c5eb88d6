#!/usr/bin/env bash
# One program per data folder: a second start on the same bin/ shows its
# message and ends with every file as it was; after the first program is
# killed (SIGKILL, as a crash) a new start works.
# Needs an X display (the Makefile runs the suite under Xvfb) and xdotool.
set -u
origine=$(readlink -f "${VELARION_DIST:-$1}")
if [ -z "$origine" ] || [ "$origine" = / ] || [ ! -x "$origine/bin/velarion" ]; then
    echo "FALLITO: nessun albero installato in '${VELARION_DIST:-$1}'"
    exit 1
fi
prova=$(mktemp -d /tmp/velarion-unica-XXXXXX)
pid1= pid2= pid3= pid4=
fine() { for p in $pid1 $pid2 $pid3 $pid4; do kill -9 "$p" 2>/dev/null; done; rm -rf "$prova"; }
trap fine EXIT
albero=$prova/albero
mkdir "$albero"
for voce in "$origine"/*; do [ "$(basename "$voce")" = bin ] || cp -a "$voce" "$albero/"; done
mkdir "$albero/bin" && cp -a "$origine/bin/velarion" "$origine/bin/pontepdf" "$albero/bin/"
for f in pazienti.bin anagrafica.bin registro.bin; do head -c 6000 /dev/urandom >"$albero/bin/$f"; done
fallito=0
controlla() { if eval "$2"; then echo "ok: $1"; else echo "FALLITO: $1"; fallito=1; fi; }
# Every file of the data folder (copies included) with its content and times.
stato() { (cd "$albero/bin" && find . -type f -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
finestra() {  # the first window of process $1 named $2, waiting up to 5 s
    for _ in $(seq 1 100); do
        id=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

cd /tmp || exit 1
"$albero/bin/velarion" >"$prova/primo.log" 2>&1 & pid1=$!
controlla "primo avvio: finestra principale" "finestra $pid1 '^Velarion$' >/dev/null"
controlla "primo avvio: copia di sicurezza fatta" "[ \$(ls '$albero/bin/backup' | wc -l) = 1 ]"
stato >"$prova/prima"

"$albero/bin/velarion" >"$prova/secondo.log" 2>&1 & pid2=$!
avviso=$(finestra $pid2 '^Velarion$')
controlla "secondo avvio: l'avviso è mostrato" "[ -n '$avviso' ] && grep -qx 'Velarion è già aperto su questi archivi.' '$prova/secondo.log'"
[ -n "$avviso" ] && xdotool key --window "$avviso" Return 2>/dev/null
for _ in $(seq 1 100); do kill -0 $pid2 2>/dev/null || break; sleep 0.05; done
controlla "secondo avvio: termina quando l'avviso è chiuso" "! kill -0 $pid2 2>/dev/null"
wait $pid2 2>/dev/null; codice=$?; pid2=
controlla "secondo avvio: esce con stato 1" "[ $codice = 1 ]"
stato >"$prova/dopo"
controlla "archivi, copie e blocco intatti" "cmp -s '$prova/prima' '$prova/dopo'"
controlla "il primo programma lavora ancora" "kill -0 $pid1"

kill -9 $pid1; wait $pid1 2>/dev/null; pid1=
"$albero/bin/velarion" >"$prova/terzo.log" 2>&1 & pid3=$!
controlla "dopo SIGKILL del primo: nuovo avvio" "finestra $pid3 '^Velarion$' >/dev/null && ! grep -q 'già aperto' '$prova/terzo.log'"
controlla "dopo SIGKILL del primo: nessuna nuova copia (dati invariati)" "[ \$(ls '$albero/bin/backup' | wc -l) = 1 ]"
kill -9 $pid3; wait $pid3 2>/dev/null; pid3=

# A lock file no lock can be taken on (a folder, a link): a second program
# would go unseen, so the start says why and ends, touching nothing.
for caso in cartella collegamento; do
    rm -f "$albero/bin/velarion.lock"
    case $caso in
        cartella) mkdir "$albero/bin/velarion.lock" ;;
        collegamento) ln -s "$prova/altrove.lock" "$albero/bin/velarion.lock" ;;
    esac
    stato >"$prova/prima"
    "$albero/bin/velarion" >"$prova/$caso.log" 2>&1 & pid4=$!
    avviso=$(finestra $pid4 '^Velarion$')
    controlla "blocco su $caso: l'avviso dice perché" "[ -n '$avviso' ] && grep -q '^Velarion non può avviarsi' '$prova/$caso.log' && grep -q 'velarion.lock' '$prova/$caso.log'"
    [ -n "$avviso" ] && xdotool key --window "$avviso" Return 2>/dev/null
    for _ in $(seq 1 100); do kill -0 $pid4 2>/dev/null || break; sleep 0.05; done
    kill -9 $pid4 2>/dev/null; wait $pid4 2>/dev/null; codice=$?; pid4=
    controlla "blocco su $caso: esce con stato 1" "[ $codice = 1 ]"
    stato >"$prova/dopo"
    controlla "blocco su $caso: archivi e copie intatti" "cmp -s '$prova/prima' '$prova/dopo' && [ ! -e '$prova/altrove.lock' ]"
    rm -rf "$albero/bin/velarion.lock"
done
exit $fallito

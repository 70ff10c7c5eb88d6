#!/usr/bin/env bash
# The installed program starts from another folder, works in the folder of its
# executable, shows its main window quickly and carries its catalogue.
# Needs an X display (the Makefile runs the suite under Xvfb).
set -u
# A copy of the tree in a folder of its own: the program writes its files in
# bin/, and an installed tree's bin/ holds a user's data.
origine=$(readlink -f "${VELARION_DIST:-$1}")
# Never go on without a real installed tree (an empty path would mean "/").
if [ -z "$origine" ] || [ "$origine" = / ] || [ ! -x "$origine/bin/velarion" ]; then
    echo "FALLITO: nessun albero installato in '${VELARION_DIST:-$1}'"
    exit 1
fi
prova=$(mktemp -d /tmp/velarion-avvio-XXXXXX)
trap 'rm -rf "$prova"' EXIT
for voce in "$origine"/*; do [ "$(basename "$voce")" = bin ] || cp -a "$voce" "$prova/"; done
mkdir "$prova/bin" && cp -a "$origine/bin/velarion" "$origine/bin/pontepdf" "$prova/bin/"
albero=$prova
fallito=0
controlla() { if eval "$2"; then echo "ok: $1"; else echo "FALLITO: $1"; fallito=1; fi; }

controlla "catalogo installato" "msgunfmt '$albero/share/locale/it/LC_MESSAGES/velarion.mo' | grep -q 'Nuova prescrizione'"
# The catalogue and the manual name the version the build was made with (the second argument).
versione=${2:-}
if [ -n "$versione" ]; then
    controlla "versione del catalogo" "msgunfmt '$albero/share/locale/it/LC_MESSAGES/velarion.mo' | grep -q 'Project-Id-Version: velarion $versione'"
    controlla "versione del manuale" "pdftotext '$albero/png/pdf/Manuale_Velarion.pdf' - | grep -q 'versione ${versione%.*}'"
fi
controlla "figurine del launcher" "[ -s '$albero/img/menu/0.png' ] && [ -s '$albero/img/menu/8.png' ]"
controlla "visualizzatore e Ghostscript" "[ -x '$albero/reader/viewer' ] && [ -x '$albero/gs/gs' ] && [ -x '$albero/bin/pontepdf' ]"

cd /tmp || exit 1
# Its own window: other tests may show theirs on the same display.
finestra_mostrata() {
    [ -n "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Velarion$' 2>/dev/null)" ]
}
# The processor time the program has used (user and system, in clock ticks).
tempo_cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# Many test programs connect to one Xvfb at once and a busy server can turn a
# connection away: that is the test's display, not the program, so the
# program is started again. The wait has a deadline, not a count of polls.
trovata=0
for tentativo in 1 2 3 4 5 6 7 8 9 10; do
    inizio=$(date +%s%N)
    "$albero/bin/velarion" >$prova/avvio.log 2>&1 &
    pid=$!
    limite=$(( inizio + 60000000000 ))
    while kill -0 "$pid" 2>/dev/null && [ "$(date +%s%N)" -lt $limite ]; do
        if finestra_mostrata; then trovata=1; break; fi
        sleep 0.01
    done
    fine=$(date +%s%N)
    cpu=$(tempo_cpu "$pid")
    [ $trovata = 1 ] && break
    kill -0 "$pid" 2>/dev/null || wait "$pid"
    grep -q 'cannot open display' $prova/avvio.log || break
    echo "display occupato (tentativo $tentativo), si riavvia"
    sleep 0.5
done
controlla "finestra principale mostrata" "[ $trovata = 1 ]"
# The class the menu entry's StartupWMClass names.
# Other tests' windows come and go on the same display, and xwininfo fails
# when one goes while it walks the tree: it is asked again.
classe_velarion() {
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        xwininfo -root -tree 2>/dev/null | grep -q '"Velarion": ("velarion" "Velarion")' && return 0
        sleep 0.2
    done
    return 1
}
controlla "classe della finestra" "classe_velarion"
durata=$(( (fine - inizio) / 1000000 ))
cpu_ms=$(( cpu * 1000 / $(getconf CLK_TCK) ))
echo "avvio fino alla finestra principale: $durata ms, $cpu_ms ms di processore"
# Measured at about a quarter of a second, most of it on the processor. The
# bound is on the processor's time, which a loaded machine does not stretch
# as it stretches the wall clock: it only catches a start-up that has begun to
# do real work (reading or sorting archives) before showing.
controlla "avvio rapido" "[ $cpu_ms -lt 1500 ]"
controlla "cartella di lavoro accanto all'eseguibile" "kill -0 $pid && [ \"\$(readlink /proc/$pid/cwd)\" = \"\$(readlink -f '$albero/bin')\" ]"
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
controlla "nessun avviso all'avvio" "! grep -Ei 'warning|critical' $prova/avvio.log"
rm -f $prova/avvio.log
exit $fallito

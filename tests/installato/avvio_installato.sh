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

controlla "catalogo installato" "msgunfmt '$albero/share/locale/it/LC_MESSAGES/velarion.mo' | grep -q 'Nova prescrizione'"
controlla "figurine del launcher" "[ -s '$albero/img/menu/0.png' ] && [ -s '$albero/img/menu/8.png' ]"
controlla "visualizzatore e Ghostscript" "[ -x '$albero/reader/viewer' ] && [ -x '$albero/gs/gs' ] && [ -x '$albero/bin/pontepdf' ]"

cd /tmp || exit 1
inizio=$(date +%s%N)
"$albero/bin/velarion" >$prova/avvio.log 2>&1 &
pid=$!
trovata=0
for _ in $(seq 1 300); do
    # Its own window: other tests may show theirs on the same display.
    if [ -n "$(xdotool search --all --onlyvisible --pid $pid --name '^Velarion$' 2>/dev/null)" ]; then trovata=1; break; fi
    sleep 0.01
done
fine=$(date +%s%N)
controlla "finestra principale mostrata" "[ $trovata = 1 ]"
# The class the menu entry's StartupWMClass names.
controlla "classe della finestra" "xwininfo -root -tree | grep -q '\"Velarion\": (\"velarion\" \"Velarion\")'"
durata=$(( (fine - inizio) / 1000000 ))
echo "avvio fino alla finestra principale: $durata ms"
# Measured at about a quarter of a second; the bound only catches a start-up
# that has begun to do real work (reading or sorting archives) before showing.
controlla "avvio rapido" "[ $durata -lt 3000 ]"
controlla "cartella di lavoro accanto all'eseguibile" "kill -0 $pid && [ \"\$(readlink /proc/$pid/cwd)\" = \"\$(readlink -f '$albero/bin')\" ]"
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
controlla "nessun avviso all'avvio" "! grep -Ei 'warning|critical' $prova/avvio.log"
rm -f $prova/avvio.log
exit $fallito

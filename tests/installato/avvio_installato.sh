#!/usr/bin/env bash
# The installed program starts from another folder, works in the folder of its
# executable, shows its main window quickly and carries its catalogue.
# Needs an X display (the Makefile runs the suite under Xvfb).
set -u
albero=$(readlink -f "${VELARION_DIST:-$1}")
fallito=0
controlla() { if eval "$2"; then echo "ok: $1"; else echo "FALLITO: $1"; fallito=1; fi; }

controlla "catalogo installato" "msgunfmt '$albero/share/locale/it/LC_MESSAGES/velarion.mo' | grep -q 'Nova prescrizione'"
controlla "figurine del launcher" "[ -s '$albero/img/menu/0.png' ] && [ -s '$albero/img/menu/8.png' ]"
controlla "visualizzatore e Ghostscript" "[ -x '$albero/reader/viewer' ] && [ -x '$albero/gs/gs' ] && [ -x '$albero/bin/pontepdf' ]"

cd /tmp || exit 1
inizio=$(date +%s%N)
"$albero/bin/velarion" >/tmp/velarion-avvio.$$.log 2>&1 &
pid=$!
trovata=0
for _ in $(seq 1 300); do
    if xwininfo -root -tree 2>/dev/null | grep -E '"Velarion": \("velarion" "Velarion"\)' | grep -q '800x600\|[0-9]\{4\}x'; then trovata=1; break; fi
    sleep 0.01
done
fine=$(date +%s%N)
controlla "finestra principale mostrata" "[ $trovata = 1 ]"
durata=$(( (fine - inizio) / 1000000 ))
echo "avvio fino alla finestra principale: $durata ms"
# Measured at about a quarter of a second; the bound only catches a start-up
# that has begun to do real work (reading or sorting archives) before showing.
controlla "avvio rapido" "[ $durata -lt 3000 ]"
controlla "cartella di lavoro accanto all'eseguibile" "kill -0 $pid && [ \"\$(readlink /proc/$pid/cwd)\" = \"\$(readlink -f '$albero/bin')\" ]"
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
controlla "nessun avviso all'avvio" "! grep -Ei 'warning|critical' /tmp/velarion-avvio.$$.log"
rm -f /tmp/velarion-avvio.$$.log
exit $fallito

#!/bin/sh
# Runs one fuzz target briefly: a seed corpus written here from the text
# file fuzz/semi/<name>.txt (one input a line, printf %b escapes, so nothing
# binary is kept in the sources), then libFuzzer for a bounded number of
# runs (ten seconds at most). A crash, a leak or undefined behaviour fails the test.
# Arguments: the target's program, its name, the sources' fuzz/ folder, runs.
set -eu
programma=$1 nome=$2 sorgenti=$3 giri=${4:-20000}
corpus=$(mktemp -d "${TMPDIR:-/tmp}/velarion-corpus-XXXXXX")
trap 'rm -rf "$corpus" "$corpus.log"' EXIT
i=0
if [ -f "$sorgenti/semi/$nome.txt" ]; then
    while IFS= read -r riga || [ -n "$riga" ]; do
        i=$((i + 1))
        printf '%b' "$riga" >"$corpus/seme-$i"
    done <"$sorgenti/semi/$nome.txt"
fi
# The inputs it finds stay in $corpus, removed with it: the run leaves nothing.
esito=0
"$programma" -runs="$giri" -max_total_time=10 -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
    -print_final_stats=1 "$corpus" >"$corpus.log" 2>&1 || esito=$?
# The whole report when it failed, the statistics otherwise.
if [ $esito -ne 0 ]; then cat "$corpus.log"; else tail -n 12 "$corpus.log"; fi
rm -f "$corpus.log"
exit $esito

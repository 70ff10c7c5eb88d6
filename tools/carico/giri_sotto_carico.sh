#!/usr/bin/env bash
# giri_sotto_carico.sh BUILD [GIRI] [PARALLELI]: the whole test suite of the
# build folder BUILD, GIRI times in a row (10), each with PARALLELI tests at once
# (16) beside one busy loop per processor, on one Xvfb display. A round that
# fails is reported with its failed tests' output; the exit status says whether
# every round passed. The Debian package test is left out: it is the same in
# every round and builds nothing new.
set -u
build=$(readlink -f "${1:?build folder}")
giri=${2:-10}
paralleli=${3:-16}
[ -f "$build/CTestTestfile.cmake" ] || { echo "no tests in $build"; exit 2; }
occupati=()
for _ in $(seq "$(nproc)"); do
    ( trap 'exit 0' TERM; while :; do :; done ) &
    occupati+=($!)
done
trap 'kill "${occupati[@]}" 2>/dev/null' EXIT
falliti=0
for giro in $(seq "$giri"); do
    inizio=$(date +%s)
    registro=$(mktemp /tmp/giro-XXXXXX.log)
    if (cd "$build" && xvfb-run -a -s "-screen 0 1600x1200x24" \
            ctest -j"$paralleli" -E 'installato\.pacchetto' --output-on-failure >"$registro" 2>&1); then
        echo "giro $giro: ok in $(( $(date +%s) - inizio )) s ($(grep -o 'tests passed.*' "$registro" || true))"
        rm -f "$registro"
    else
        falliti=$((falliti + 1))
        echo "giro $giro: FALLITO in $(( $(date +%s) - inizio )) s, registro in $registro"
        grep -E '^\s+[0-9]+ - ' "$registro"
    fi
done
echo "giri falliti: $falliti di $giri"
[ "$falliti" = 0 ]

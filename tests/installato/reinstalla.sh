#!/usr/bin/env bash
# Installing again and cleaning never touch what the program wrote in the
# installed tree: archives, register, default doctor, configuration and
# calibration files, ".tmp" companions, a user's own file. Files a previous
# install recorded and this build no longer ships are removed; nothing else.
# Arguments: the build folder, the source folder. Works in its own folder.
set -u
build=$(readlink -f "$1")
sorgenti=$(readlink -f "$2")
[ -d "$build" ] && [ -f "$sorgenti/Makefile" ] || { echo "FALLITO: argomenti"; exit 1; }
prova=$(mktemp -d /tmp/velarion-reinstalla-XXXXXX)
trap 'rm -rf "$prova"' EXIT
albero=$prova/albero
fallito=0
controlla() { if eval "$2"; then echo "ok: $1"; else echo "FALLITO: $1"; fallito=1; fi; }

# The install recipe itself (`make dist`), the build taken as done.
# Every make runs in the test's own folder, so that no path of the Makefile
# can reach the source tree's own dist/ or build folders.
fai() { make -s -C "$prova" -f "$sorgenti/Makefile" "$@"; }
installa() { fai -o build dist BUILD="$build" DIST="$albero" >/dev/null; }
installa || { echo "FALLITO: prima installazione"; exit 1; }
controlla "manifesto scritto" "grep -qx 'bin/velarion' '$albero/share/velarion/installati.txt'"

dati="anagrafica.bin default.bin pazienti.bin sostanze.bin registro.bin pazienti.tmp sostanze.tmp
      regione.bin mod_pt.bin coordinate.bin coordinate_testo.bin coordinate_data.bin coordinate_asp.bin
      velarion_access.cfg protezione_dati.cfg appunti-del-medico.txt"
for f in $dati; do head -c $((1000 + RANDOM)) /dev/urandom >"$albero/bin/$f"; done
mkdir -p "$albero/bin/copie" && head -c 700 /dev/urandom >"$albero/bin/copie/pazienti-2025.bin"
head -c 300 /dev/urandom >"$albero/img/mia_immagine.png"
(cd "$albero" && find bin img/mia_immagine.png -type f ! -name velarion ! -name pontepdf -print0 | sort -z | xargs -0 sha256sum) >"$prova/prima"

# An older install: a program that differs, and a picture it shipped and this
# build does not.
echo vecchio >"$albero/bin/velarion"
touch -d '2000-01-01' "$albero/bin/velarion"
echo vecchia >"$albero/img/icona_dismessa.png"
echo "img/icona_dismessa.png" >>"$albero/share/velarion/installati.txt"

installa || { echo "FALLITO: seconda installazione"; fallito=1; }
controlla "programma aggiornato" "cmp -s '$build/tree/bin/velarion' '$albero/bin/velarion'"
controlla "file dismesso tolto" "[ ! -e '$albero/img/icona_dismessa.png' ]"
controlla "file ancora spediti al loro posto" "[ -L '$albero/gs/gs' ] && [ -x '$albero/reader/viewer' ] && [ -s '$albero/Licenza/LICENZA' ]"

mkdir -p "$prova/b" "$prova/ba"
fai clean BUILD="$prova/b" BUILD_ASAN="$prova/ba" DIST="$albero" >/dev/null
controlla "clean toglie la compilazione" "[ ! -e '$prova/b' ] && [ ! -e '$prova/ba' ]"
fai disinstalla BUILD="$prova/b" DIST="$albero" >/dev/null 2>&1
controlla "disinstalla rifiuta senza conferma" "[ -x '$albero/bin/velarion' ]"

(cd "$albero" && find bin img/mia_immagine.png -type f ! -name velarion ! -name pontepdf -print0 | sort -z | xargs -0 sha256sum) >"$prova/dopo"
controlla "ogni file di dati identico" "cmp -s '$prova/prima' '$prova/dopo'"
controlla "diciotto file di dati controllati" "[ \$(wc -l <'$prova/dopo') -eq 18 ]"
exit $fallito

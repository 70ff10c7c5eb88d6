#!/bin/sh
# /usr/bin/velarion: starts Velarion on the user's own archives.
#
# The program works in the folder of its executable and finds its pictures,
# templates and catalogue in the sibling folders. The package's tree under
# /opt/velarion is read-only, so each user gets a tree of their own under
# $XDG_DATA_HOME/velarion (~/.local/share/velarion): a real bin/ that holds the
# data with a copy of the program beside it (a link would lead the program
# back to /opt, where nothing can be written), and links to the read-only
# folders. A newer program from an upgrade replaces the copy at the next
# start; the data are never touched here.
set -eu

# The installed tree, found from this script's own place (/usr/bin -> /opt),
# so that a package unpacked elsewhere works the same.
qui=$(dirname "$(readlink -f "$0")")
installato=$(readlink -f "$qui/../../opt/velarion")
[ -x "$installato/bin/velarion" ] || { echo "velarion: programma non trovato in $installato" >&2; exit 1; }

case "${XDG_DATA_HOME:-}" in
    /*) base=$XDG_DATA_HOME ;;
    *) base=${HOME:?HOME non impostata}/.local/share ;;   # a relative value is ignored, as the standard asks
esac
utente=$base/velarion

umask 077
mkdir -p "$utente/bin"
[ -d "$utente/bin" ] && [ ! -L "$utente/bin" ] || { echo "velarion: $utente/bin non è una cartella" >&2; exit 1; }

# The read-only folders: a link each, made or pointed again at this
# installation; a real folder a user put in their place is left alone.
for voce in img png reader gs Licenza share; do
    if [ -L "$utente/$voce" ]; then
        [ "$(readlink "$utente/$voce")" = "$installato/$voce" ] || ln -sfn "$installato/$voce" "$utente/$voce"
    elif [ ! -e "$utente/$voce" ]; then
        ln -s "$installato/$voce" "$utente/$voce"
    fi
done

# The programs: copied when missing or different, through a temporary file
# renamed over the old one (a program still running keeps its own file).
for programma in velarion pontepdf; do
    if ! cmp -s "$installato/bin/$programma" "$utente/bin/$programma"; then
        temporaneo=$(mktemp "$utente/bin/.$programma.XXXXXX")
        if ! { cp "$installato/bin/$programma" "$temporaneo" && chmod 755 "$temporaneo" &&
               mv -f "$temporaneo" "$utente/bin/$programma"; }; then
            rm -f "$temporaneo"
            echo "velarion: impossibile aggiornare $utente/bin/$programma" >&2
            exit 1
        fi
    fi
done

exec "$utente/bin/velarion" "$@"

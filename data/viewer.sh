#!/bin/sh
# Launcher of the external PDF viewer: accepts "-new-window FILE" (or FILE),
# runs a viewer that can print in the foreground, one process per document,
# and ends when that window closes.
[ "$1" = "-new-window" ] && shift
[ $# -ge 1 ] || { echo "uso: viewer [-new-window] FILE.pdf" >&2; exit 2; }
if command -v evince >/dev/null 2>&1; then
    exec evince "$1"
elif command -v mupdf >/dev/null 2>&1; then
    exec mupdf "$1"
fi
echo "viewer: nessun visualizzatore PDF installato" >&2
exit 127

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
#
# That tree holds the patients' data and programs that run as this user, so
# it is used only when nobody else can have put or changed anything in it:
# every folder and file owned by the user and writable by them alone, links
# only the ones made here (into the installed tree), and every folder above
# it owned by the user or by root and not open to others' writes (unless
# sticky, as /tmp). Otherwise the start is refused with a message in a window
# that says what to move away.
set -eu

# The installed tree, found from this script's own place (/usr/bin -> /opt),
# so that a package unpacked elsewhere works the same.
qui=$(dirname "$(readlink -f "$0")")
installato=$(readlink -f "$qui/../../opt/velarion")
[ -x "$installato/bin/velarion" ] || { echo "velarion: programma non trovato in $installato" >&2; exit 1; }
uid=$(id -u)
collegamenti="img png reader gs Licenza share"

# Says why on the standard error and in a window (zenity, else the installed
# program's own message window), then ends.
rifiuta() {
    testo="Velarion non si avvia: $1"
    echo "velarion: $testo" >&2
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        if command -v zenity >/dev/null 2>&1; then
            zenity --error --title="Velarion: avvio impossibile" --no-markup --text="$testo" >/dev/null 2>&1 || true
        else
            (cd / && "$installato/bin/velarion" --avviso "$testo") >/dev/null 2>&1 || true
        fi
    fi
    exit 1
}
non_sicuro() {
    rifiuta "$1 appartiene a un altro utente, o altri utenti possono modificarlo, o è un collegamento dove serve una cartella. I dati di Velarion e i programmi che avvia stanno solo in cartelle tue: sposta o togli $1 (o scegli un'altra XDG_DATA_HOME) e avvia di nuovo."
}
# Owned by this user and writable by them alone; not a link.
proprio() { [ ! -L "$1" ] && [ -n "$(find "$1" -maxdepth 0 -user "$uid" ! -perm /022 -print 2>/dev/null)" ]; }
# A folder above the tree: nobody else may rename or replace what is in it.
sopra_sicura() {
    [ -n "$(find "$1" -maxdepth 0 -type d \( -user "$uid" -o -user 0 \) \( ! -perm /022 -o -perm -1000 \) -print 2>/dev/null)" ]
}

case "${XDG_DATA_HOME:-}" in
    /*) base=$XDG_DATA_HOME ;;
    *) base=${HOME:?HOME non impostata}/.local/share ;;   # a relative value is ignored, as the standard asks
esac
# Every existing folder from / down to the base, links resolved.
reale=$(readlink -m "$base")
percorso= resto=${reale#/}
while [ -n "$resto" ]; do
    parte=${resto%%/*}
    case $resto in */*) resto=${resto#*/} ;; *) resto= ;; esac
    percorso=$percorso/$parte
    [ -e "$percorso" ] || break
    sopra_sicura "$percorso" || non_sicuro "$percorso"
done
utente=$reale/velarion

umask 077
if [ -e "$utente" ] || [ -L "$utente" ]; then
    proprio "$utente" && [ -d "$utente" ] || non_sicuro "$utente"
fi
if [ -e "$utente/bin" ] || [ -L "$utente/bin" ]; then
    proprio "$utente/bin" && [ -d "$utente/bin" ] || non_sicuro "$utente/bin"
fi
mkdir -p "$utente/bin" 2>/dev/null ||
    rifiuta "non si può creare la cartella dei dati $utente/bin (la cartella di casa è di sola lettura?)."

# The read-only folders: a link each, made or pointed again at this
# installation; a real folder the user put in their place is theirs.
for voce in $collegamenti; do
    if [ -L "$utente/$voce" ]; then
        [ -n "$(find "$utente/$voce" -maxdepth 0 -user "$uid" -print)" ] || non_sicuro "$utente/$voce"
        [ "$(readlink "$utente/$voce")" = "$installato/$voce" ] || ln -sfn "$installato/$voce" "$utente/$voce" 2>/dev/null ||
            rifiuta "non si può aggiornare il collegamento $utente/$voce."
    elif [ ! -e "$utente/$voce" ]; then
        ln -s "$installato/$voce" "$utente/$voce" 2>/dev/null || rifiuta "non si può creare il collegamento $utente/$voce."
    fi
done

# Everything else in the tree: no other link (one in backup/ would lead the
# program's clean-up into another folder), nothing of someone else's or
# open to their writes.
primo_estraneo() {  # its own positional parameters: the program's arguments stay
    set --
    for voce in $collegamenti; do set -- "$@" -o -path "$utente/$voce"; done
    find "$utente" -mindepth 1 \( -type l ! \( -false "$@" \) -o ! -type l \( ! -user "$uid" -o -perm /022 \) \) \
        -print -quit 2>/dev/null
}
estraneo=$(primo_estraneo) || estraneo=${estraneo:-$utente}
[ -z "$estraneo" ] || non_sicuro "$estraneo"

# The programs: copied when missing, different or not the user's own,
# through a temporary file renamed over the old one (a program still
# running keeps its own file).
for programma in velarion pontepdf; do
    if ! cmp -s "$installato/bin/$programma" "$utente/bin/$programma" || ! proprio "$utente/bin/$programma"; then
        temporaneo=$(mktemp "$utente/bin/.$programma.XXXXXX" 2>/dev/null) ||
            rifiuta "non si può scrivere nella cartella dei dati $utente/bin (disco pieno o di sola lettura?)."
        if ! { cp "$installato/bin/$programma" "$temporaneo" && chmod 755 "$temporaneo" &&
               mv -f "$temporaneo" "$utente/bin/$programma"; } 2>/dev/null; then
            rm -f "$temporaneo"
            rifiuta "non si può aggiornare $utente/bin/$programma (disco pieno o di sola lettura?)."
        fi
    fi
done

exec "$utente/bin/velarion" "$@"

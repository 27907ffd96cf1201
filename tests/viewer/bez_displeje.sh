#!/bin/sh
# The viewer with no display to open: one line on standard error, naming the
# program, and exit status 1, not Qt's abort.   bez_displeje.sh PROGRAM
set -u
chyba=$(mktemp)
trap 'rm -f "$chyba"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=/nonexistent \
    timeout 60 "$1" >/dev/null 2>"$chyba"
stav=$?
[ $stav -eq 1 ] || { echo "CHYBA: exit status $stav, expected 1"; cat "$chyba"; exit 1; }
[ "$(wc -l <"$chyba")" -eq 1 ] || { echo "CHYBA: not one line:"; cat "$chyba"; exit 1; }
grep -q '^dvojkar-vysledky: okno nelze otevřít, grafický displej není k dispozici' "$chyba" ||
    { echo "CHYBA: unexpected message:"; cat "$chyba"; exit 1; }
echo "ok: $(cat "$chyba")"

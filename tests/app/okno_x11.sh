#!/bin/bash
# Starts the real program on a private Xvfb and checks what the window
# manager and the desktop see of its window: the caption, the icon in the
# sizes carried by the binary, and the window class that the launcher's
# StartupWMClass matches.
# Usage: okno_x11.sh DVOJKAR_BINARY DESKTOP_FILE
set -u
program=$1
desktop=$2
for nastroj in Xvfb xdotool xprop; do
    command -v $nastroj >/dev/null || { echo "$nastroj not installed, skipping"; exit 77; }
done

prace=$(mktemp -d)
xvfb=
dvojkar=
uklid() {
    [ -n "$dvojkar" ] && kill "$dvojkar" 2>/dev/null && wait "$dvojkar" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$prace"
}
trap uklid EXIT

# Xvfb picks a free display and writes its number to the pipe.
mkfifo "$prace/displej"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$prace/displej" >"$prace/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 20 cislo <"$prace/displej" || { echo "Xvfb did not start" >&2; cat "$prace/xvfb.log" >&2; exit 1; }
export DISPLAY=:$cislo
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

# The program writes nothing unless a game ends, but keep its working
# directory out of the build tree anyway.
(cd "$prace" && exec "$program" >"$prace/dvojkar.log" 2>&1) &
dvojkar=$!

okno=$(timeout 20 xdotool search --sync --name '^Dvojkar$' 2>/dev/null | head -n 1)
if [ -z "$okno" ]; then
    echo "no window captioned Dvojkar appeared" >&2
    cat "$prace/dvojkar.log" >&2
    exit 1
fi

. "$(dirname "${BASH_SOURCE[0]}")/../support/chyby.sh"

ikona=$(xprop -id "$okno" _NET_WM_ICON)
for s in 16 32 64; do
    grep -q "Icon ($s x $s)" <<<"$ikona" || chyba "_NET_WM_ICON has no ${s}x${s} image"
done
# Not just an empty frame: the icon has the opaque blue of the cards
# somewhere (0xff0000ff as ARGB, printed in decimal).
grep -q -x ' *4278190335' <<<"$(xprop -id "$okno" -notype 32c _NET_WM_ICON | tr ',' '\n')" ||
    chyba "_NET_WM_ICON holds no card-blue pixel"

trida=$(xprop -id "$okno" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
ocekavana=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ "$trida" = "\"$ocekavana\", \"$ocekavana\"" ] ||
    chyba "WM_CLASS is $trida, the launcher expects $ocekavana"

konec_chyb "window icon and class OK"

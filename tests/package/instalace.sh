#!/bin/bash
# Installs the build into a scratch DESTDIR under /usr and checks what a
# desktop and a software centre will find there: the binary, the launcher, the
# AppStream metadata, the icon in every hicolor size and the manual pages, all
# validated.
# Usage: instalace.sh CMAKE BUILD_DIR
set -u
cmake=$1
build=$2
id=cz.dvojkar.Dvojkar

koren=$(mktemp -d)
trap 'rm -rf "$koren"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../support/chyby.sh"

if ! DESTDIR="$koren" "$cmake" --install "$build" --prefix /usr >"$koren.log" 2>&1; then
    cat "$koren.log" >&2
    rm -f "$koren.log"
    echo "CHYBA: cmake --install failed" >&2
    exit 1
fi
rm -f "$koren.log"
usr=$koren/usr

[ -x "$usr/bin/dvojkar" ] || chyba "bin/dvojkar missing or not executable"
# A system package carries no RPATH: the libraries come from the system.
if [ -x "$usr/bin/dvojkar" ] && readelf -d "$usr/bin/dvojkar" | grep -qE 'RPATH|RUNPATH'; then
    chyba "the installed binary has an RPATH: $(readelf -d "$usr/bin/dvojkar" | grep -E 'RPATH|RUNPATH')"
fi

desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || chyba "launcher $desktop missing"
[ -f "$metainfo" ] || chyba "metainfo $metainfo missing"

# desktop-file-validate finds neither an error nor a warning in launcher $1
# (named $2 in a finding).
platny_spoustec() {
    local vystup stav
    vystup=$(desktop-file-validate "$1" 2>&1)
    stav=$?
    if [ $stav -ne 0 ] || grep -qE 'error|warning' <<<"$vystup"; then
        chyba "desktop-file-validate$2: $vystup"
    fi
}

# The launcher starts the installed binary and names the installed icon.
klic() { sed -n "s/^$1=//p" "$desktop"; }
if [ -f "$desktop" ]; then
    [ "$(klic Exec)" = dvojkar ] || chyba "Exec is '$(klic Exec)'"
    [ "$(klic Icon)" = "$id" ] || chyba "Icon is '$(klic Icon)'"
    [ "$(klic Name)" = Dvojkar ] || chyba "Name is '$(klic Name)'"
    [ "$(klic Terminal)" = false ] || chyba "Terminal is '$(klic Terminal)'"
    [ "$(klic Categories)" = "Game;CardGame;" ] || chyba "Categories are '$(klic Categories)'"
    [ -n "$(klic Comment)" ] && [ -n "$(klic 'Comment\[cs\]')" ] || chyba "Comment or Comment[cs] missing"
    # The X11 window class the desktop matches the window by.
    [ "$(klic StartupWMClass)" = dvojkar ] || chyba "StartupWMClass is '$(klic StartupWMClass)'"
    platny_spoustec "$desktop" ""
fi

if [ -f "$metainfo" ]; then
    grep -q "<id>$id</id>" "$metainfo" || chyba "metainfo id is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        chyba "metainfo does not launch $id.desktop"
    # Warnings and infos fail; pedantic hints (the upper-case letter in the
    # id) do not.
    vystup=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) ||
        chyba "appstreamcli validate: $vystup"
    # Pedantic too: the only remark allowed is the upper-case letter in the
    # id, which the launcher's and the window's name share.
    vystup=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
        chyba "appstreamcli validate --pedantic: $vystup"
    if grep -E '^[EWIP]: ' <<<"$vystup" | grep -qv ': cid-contains-uppercase-letter '; then
        chyba "appstreamcli validate --pedantic: $vystup"
    fi
    # What a software centre searches and what it offers to start.
    grep -q '<keyword xml:lang="cs">pexeso</keyword>' "$metainfo" || chyba "metainfo lacks the keyword pexeso"
    grep -q '<binary>dvojkar</binary>' "$metainfo" || chyba "metainfo does not provide the binary dvojkar"
    # The tree as a whole: the launcher named by the metadata must be there.
    vystup=$(appstreamcli validate-tree --no-net --strict "$usr" 2>&1) ||
        chyba "appstreamcli validate-tree: $vystup"
fi

# The results viewer: its binary, its own launcher with the game's icon.
[ -x "$usr/bin/dvojkar-vysledky" ] || chyba "bin/dvojkar-vysledky missing or not executable"
if [ -x "$usr/bin/dvojkar-vysledky" ] && readelf -d "$usr/bin/dvojkar-vysledky" | grep -qE 'RPATH|RUNPATH'; then
    chyba "the installed viewer has an RPATH"
fi
prohlizec=$usr/share/applications/$id.Vysledky.desktop
if [ -f "$prohlizec" ]; then
    klicp() { sed -n "s/^$1=//p" "$prohlizec"; }
    [ "$(klicp Exec)" = "dvojkar-vysledky %f" ] || chyba "the viewer's Exec is '$(klicp Exec)'"
    [ "$(klicp Icon)" = "$id" ] || chyba "the viewer's Icon is '$(klicp Icon)'"
    [ "$(klicp Name)" = "Dvojkar – výsledky" ] || chyba "the viewer's Name is '$(klicp Name)'"
    [ "$(klicp StartupWMClass)" = dvojkar-vysledky ] ||
        chyba "the viewer's StartupWMClass is '$(klicp StartupWMClass)'"
    platny_spoustec "$prohlizec" " (viewer)"
else
    chyba "launcher $prohlizec missing"
fi

# The manual pages, in English and in Czech.
for stranka in man/man6/dvojkar.6 man/cs/man6/dvojkar.6 man/man6/dvojkar-vysledky.6 \
    man/cs/man6/dvojkar-vysledky.6; do
    [ -f "$usr/share/$stranka" ] || chyba "manual page share/$stranka missing"
done

# A PNG's width and height from its header.
rozmer() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }

# The SVG is rendered for the comparison below (librsvg2-bin, which tools/dev
# installs).
command -v rsvg-convert >/dev/null || chyba "rsvg-convert not found (Debian package librsvg2-bin)"
ikony=$usr/share/icons/hicolor
svg=$ikony/scalable/apps/$id.svg
[ -f "$svg" ] || chyba "scalable icon missing"
for s in 16 22 24 32 48 64 128 256; do
    png=$ikony/${s}x${s}/apps/$id.png
    if [ ! -f "$png" ]; then
        chyba "icon ${s}x${s} missing"
        continue
    fi
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || chyba "$png is not a PNG"
    [ "$(rozmer "$png")" = "${s}x${s}" ] || chyba "$png is $(rozmer "$png"), not ${s}x${s}"
    # The committed PNGs are renderings of the SVG; a changed drawing needs
    # them made again.
    if [ -f "$svg" ]; then
        rsvg-convert -w "$s" -h "$s" "$svg" | cmp -s - "$png" ||
            chyba "$png is not the current rendering of the SVG (rsvg-convert -w $s -h $s)"
    fi
done

konec_chyb "install tree OK"

#!/bin/bash
# Builds the Debian package from the source tree (tools/build-deb, as from a
# clean clone) and checks what it delivers:
#   - lintian finds no error and no warning in the .changes and the packages;
#   - every compile honoured the hardening flags, and the binary is PIE with
#     relro, bindnow and the stack protector, and has no RPATH;
#   - the control fields: games, the fonts the window asks for, Wayland as a
#     recommendation, and every dependency installed here;
#   - the file list is exactly the binary in /usr/games, the launcher, the
#     metainfo, the hicolor icons, the manual pages and the Debian documents,
#     owned by root with the usual modes;
#   - the unpacked binary starts on a private Xvfb and shows its board.
# Usage: deb.sh SOURCE_DIR WORK_DIR PYTHON
set -u
zdroje=$1
prace=$2
python=$3
id=cz.dvojkar.Dvojkar

. "$(dirname "${BASH_SOURCE[0]}")/../support/chyby.sh"

log=$prace.log
"$zdroje/tools/build-deb" "$prace" >"$log" 2>&1
stav=$?
deb=$(tail -n 1 "$log")
if [ $stav -ne 0 ] || [ ! -f "$deb" ]; then
    tail -n 60 "$log" >&2
    echo "CHYBA: the package did not build (whole log: $log)" >&2
    exit 1
fi
changes=${deb%.deb}.changes
echo "built $deb"

# -- lintian
vystup=$(lintian --fail-on error,warning --display-info "$changes" 2>&1)
stav=$?
# Its remark on running as root is no finding about the package.
vystup=$(grep -v '^running with root privileges is not recommended!$' <<<"$vystup")
[ -n "$vystup" ] && echo "$vystup"
[ $stav -eq 0 ] || chyba "lintian (status $stav): $vystup"
grep -q "$(basename "$deb")" "$changes" || chyba "$changes does not list $(basename "$deb")"

# -- hardening: the flags reached every compile and the link
prekladu=$(grep -cE '^\[[0-9]+/[0-9]+\] /usr/bin/c\+\+ .* -c ' "$log")
[ "$prekladu" -gt 0 ] || chyba "no compile command in the build log"
grep -E '^\[[0-9]+/[0-9]+\] /usr/bin/c\+\+ .* -c ' "$log" |
    grep -vE -e '-D_FORTIFY_SOURCE=2 ' | grep -q . && chyba "a compile without -D_FORTIFY_SOURCE=2"
grep -E '^\[[0-9]+/[0-9]+\] /usr/bin/c\+\+ .* -c ' "$log" |
    grep -vE -e '-fstack-protector-strong ' | grep -q . && chyba "a compile without -fstack-protector-strong"

koren=$prace/rozbaleno
rm -rf "$koren"
dpkg-deb -x "$deb" "$koren" || chyba "dpkg-deb -x failed"
program=$koren/usr/games/dvojkar
for binarka in "$program" "$koren/usr/games/dvojkar-vysledky"; do
    [ -f "$binarka" ] || continue
    readelf -h "$binarka" | grep -q 'Type: *DYN' || chyba "$binarka is not PIE"
    readelf -lW "$binarka" | grep -q GNU_RELRO || chyba "$binarka has no RELRO segment"
    readelf -d "$binarka" | grep -qE 'FLAGS.*(BIND_NOW| NOW)' || chyba "$binarka is not linked with -z now"
    readelf -d "$binarka" | grep -qE 'RPATH|RUNPATH' && chyba "$binarka has an RPATH"
done
if [ -f "$program" ]; then
    readelf -h "$program" | grep -q 'Type: *DYN' || chyba "the binary is not PIE"
    readelf -lW "$program" | grep -q GNU_RELRO || chyba "the binary has no RELRO segment"
    readelf -d "$program" | grep -qE 'FLAGS.*(BIND_NOW| NOW)' || chyba "the binary is not linked with -z now"
    readelf --dyn-syms -W "$program" | grep -q __stack_chk_fail || chyba "the binary has no stack protector"
    readelf -d "$program" | grep -qE 'RPATH|RUNPATH' && chyba "the binary has an RPATH"
fi

# -- control fields
pole() { dpkg-deb -f "$deb" "$1"; }
[ "$(pole Section)" = games ] || chyba "Section is '$(pole Section)'"
# The beep loads libcanberra when it first rings and plays the sound theme's
# bell; without them it rings the X bell, so they are recommended, not needed.
# Without Qt's Czech translation only Qt's own texts are English.
[ "$(pole Recommends)" = "qt6-wayland, libcanberra0, sound-theme-freedesktop, qt6-translations-l10n" ] ||
    chyba "Recommends is '$(pole Recommends)'"
zavislosti=$(pole Depends)
for p in fonts-liberation2 fonts-urw-base35 libqt6widgets6 libqt6gui6; do
    grep -qE "(^|, )$p( |,|$)" <<<"$zavislosti" || chyba "Depends lacks $p: $zavislosti"
done
# Every dependency is a real package, installed on this machine.
while read -r p; do
    [ -z "$p" ] && continue
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] ||
        chyba "dependency $p is not an installed package"
done < <(tr ',' '\n' <<<"$zavislosti" | sed -E 's/\(.*\)//; s/^ +| +$//g')

# -- the file list
ocekavane=(
    ./usr/games/dvojkar
    ./usr/games/dvojkar-vysledky
    ./usr/share/applications/$id.desktop
    ./usr/share/applications/$id.Vysledky.desktop
    ./usr/share/metainfo/$id.metainfo.xml
    ./usr/share/icons/hicolor/scalable/apps/$id.svg
    ./usr/share/man/man6/dvojkar.6.gz
    ./usr/share/man/cs/man6/dvojkar.6.gz
    ./usr/share/man/man6/dvojkar-vysledky.6.gz
    ./usr/share/man/cs/man6/dvojkar-vysledky.6.gz
    ./usr/share/doc/dvojkar/changelog.gz
    ./usr/share/doc/dvojkar/copyright
)
for s in 16 22 24 32 48 64 128 256; do
    ocekavane+=("./usr/share/icons/hicolor/${s}x${s}/apps/$id.png")
done
seznam=$(dpkg-deb -c "$deb") || chyba "dpkg-deb -c failed"
# mode owner size date time path
soubory=$(awk '$1 !~ /^d/ { print $6 }' <<<"$seznam" | sort)
rozdil=$(diff <(printf '%s\n' "${ocekavane[@]}" | sort) <(echo "$soubory"))
[ -z "$rozdil" ] || chyba "the file list differs from the expected one (< expected, > in the package):
$rozdil"
while read -r prava vlastnik _ _ _ cesta; do
    [ "$vlastnik" = root/root ] || chyba "$cesta is owned by $vlastnik"
    case $prava:$cesta in
    -rwxr-xr-x:./usr/games/dvojkar | -rwxr-xr-x:./usr/games/dvojkar-vysledky | drwxr-xr-x:*/ | -rw-r--r--:*) ;;
    *) chyba "$cesta has mode $prava" ;;
    esac
done <<<"$seznam"

# -- the unpacked program, with the system's libraries
if [ -x "$program" ]; then
    "$python" "$zdroje/tests/package/spusteni.py" "$koren" || chyba "the unpacked program did not run as it should"
else
    chyba "the package has no executable usr/games/dvojkar"
fi

# -- the unpacked viewer answers, without a display
prohlizec=$koren/usr/games/dvojkar-vysledky
if [ -x "$prohlizec" ]; then
    verze=$(QT_QPA_PLATFORM=offscreen timeout 60 "$prohlizec" --version 2>/dev/null)
    [ "$verze" = "dvojkar-vysledky $(dpkg-deb -f "$deb" Version | sed 's/-[^-]*$//')" ] ||
        chyba "the unpacked viewer says '$verze' to --version"
else
    chyba "the package has no executable usr/games/dvojkar-vysledky"
fi

konec_chyb "package OK: $deb"

#!/bin/sh
# The installer's lists of an older version, for the upgrade test: the same
# files as the newer one, except a LICENSE.txt of its own and one more file,
# stary-soubor.txt, which the newer version no longer ships.
#
#   starsi_verze.sh NSIS-DIR OUT-DIR
set -eu
z=$1 do=$2
mkdir -p "$do"
printf 'Dvojkar 0.9.0\r\n' >"$do/LICENSE.txt"
printf 'Soubor starší verze.\r\n' >"$do/stary-soubor.txt"
sed -e "s|^File \".*/LICENSE.txt\"\$|File \"$do/LICENSE.txt\"|" "$z/soubory.nsh" >"$do/soubory.nsh"
grep -q "^File \"$do/LICENSE.txt\"\$" "$do/soubory.nsh" || {
    echo "starsi_verze.sh: no LICENSE.txt in $z/soubory.nsh" >&2
    exit 1
}
{
    echo 'SetOutPath "$INSTDIR"'
    echo "File \"$do/stary-soubor.txt\""
} >>"$do/soubory.nsh"
{
    cat "$z/odebrat.nsh"
    echo 'Delete "$INSTDIR\stary-soubor.txt"'
} >"$do/odebrat.nsh"

#!/bin/sh
# Builds the UTF-8 system locales the tests run in into DIR, so the C library
# knows them as it does on a player's machine, without root and whatever the
# machine has generated:  mistni.sh DIR LOCALE...   (then LOCPATH=DIR)
set -eu
dir=$1
shift
mkdir -p "$dir"
for l in "$@"; do
    if [ ! -f "$dir/$l.UTF-8/LC_CTYPE" ]; then
        # -c: some locale sources draw harmless warnings, which fail the run
        localedef -c -i "$l" -f UTF-8 "$dir/$l.UTF-8" || true
    fi
    if [ "$(LOCPATH=$dir LC_ALL=$l.UTF-8 locale charmap 2>&1)" != UTF-8 ]; then
        echo "mistni.sh: the locale $l.UTF-8 could not be built in $dir" >&2
        exit 1
    fi
done

# The findings of a check script, sourced by it: `chyba MESSAGE` reports one
# on standard error and counts it; `konec_chyb MESSAGE` ends the script with
# MESSAGE and status 0 if nothing was found, with status 1 otherwise.
chyby=0
chyba() {
    echo "CHYBA: $*" >&2
    chyby=$((chyby + 1))
}
konec_chyb() {
    [ $chyby -eq 0 ] && echo "$*"
    exit $((chyby > 0))
}

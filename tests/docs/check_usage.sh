#!/bin/sh
# The short usage stays short and sends the reader on to the manual: `zentik -h` (and
# --help, the same text) ends with status 0, writes nothing on standard error, holds at
# most 30 lines, none wider than an 80-column terminal, and names `man zentik`.
# Usage: tests/docs/check_usage.sh path/to/zentik
set -u
zentik=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_usage: $*" >&2; exit 1; }
most_lines=30
widest=80

for option in -h --help; do
  status=0
  "$zentik" "$option" >"$work/usage$option" 2>"$work/errors" </dev/null || status=$?
  [ "$status" -eq 0 ] || fail "zentik $option ended with status $status"
  [ ! -s "$work/errors" ] || fail "zentik $option wrote on standard error: $(cat "$work/errors")"
done
cmp -s "$work/usage-h" "$work/usage--help" || fail "zentik -h and zentik --help write different texts"

usage=$work/usage-h
lines=$(wc -l <"$usage")
[ "$lines" -ge 1 ] || fail "zentik -h writes nothing"
[ "$lines" -le "$most_lines" ] || fail "zentik -h writes $lines lines, more than $most_lines"
[ -z "$(tail -c 1 "$usage")" ] || fail "zentik -h does not end with a line feed"
# In a UTF-8 locale grep counts characters, not bytes (É is one column).
wide=$(LC_ALL=C.UTF-8 grep -n ".\{$((widest + 1))\}" "$usage")
[ -z "$wide" ] || fail "zentik -h writes lines wider than $widest columns: $wide"
grep -q 'man zentik' "$usage" || fail "zentik -h does not name \"man zentik\""
echo "check_usage: zentik -h writes $lines lines within $widest columns and names man zentik"

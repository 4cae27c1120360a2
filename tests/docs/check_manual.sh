#!/bin/sh
# Checks that the manual page renders cleanly: groff gives no warning at all, the source
# is plain ASCII (accents are groff escapes, so no preconv is needed), and no rendered
# line runs past the width man uses for an 80-column terminal.
# Usage: tests/docs/check_manual.sh [path/to/zentik.1]   (default: doc/zentik.1 of this tree)
set -u

manual=${1:-$(dirname "$0")/../../doc/zentik.1}
width=78  # man-db sets the line length to 78 for MANWIDTH=80
status=0

if ! command -v groff >/dev/null 2>&1; then
  echo "check_manual: groff is not installed (Debian package groff-base)" >&2
  exit 1
fi
if [ ! -r "$manual" ]; then
  echo "check_manual: cannot read $manual" >&2
  exit 1
fi

warnings=$(LC_ALL=C groff -man -Tutf8 -ww -rLL=${width}n "$manual" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "check_manual: groff warns about $manual:" >&2
  echo "$warnings" >&2
  status=1
fi

if LC_ALL=C grep -n '[^ -~	]' "$manual" >&2; then
  echo "check_manual: the lines above hold bytes outside printable ASCII;" \
       "write accents as groff escapes such as \\('e" >&2
  status=1
fi

# In a UTF-8 locale grep counts characters, not bytes; -P-cbou drops bold and underline.
long=$(groff -man -Tutf8 -rLL=${width}n -P-cbou "$manual" 2>/dev/null |
       LC_ALL=C.UTF-8 grep -n ".\{$((width + 1))\}")
if [ -n "$long" ]; then
  echo "check_manual: rendered lines wider than $width columns:" >&2
  echo "$long" >&2
  status=1
fi

if ! groff -man -Tutf8 -P-cbou "$manual" 2>/dev/null | grep -q '^NOM$'; then
  echo "check_manual: the rendering has no NOM section" >&2
  status=1
fi

[ "$status" -eq 0 ] && echo "check_manual: $manual renders cleanly"
exit "$status"

#!/bin/sh
# Checks that `cmake --install` puts zentik in bin/, its manual in share/man/man1/ and
# the two examples in share/doc/zentik/examples/ under the prefix given, and that an
# installed example runs. Usage: tests/docs/check_install.sh <build-directory>
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/zentik" || { echo "check_install: no $prefix/bin/zentik" >&2; exit 1; }
test -f "$prefix/share/man/man1/zentik.1" || { echo "check_install: no manual page" >&2; exit 1; }
examples=$prefix/share/doc/zentik/examples
for file in zentik.cfg QMODEM.LOG EXPECTED.txt month-first/zentik.cfg month-first/QMODEM.LOG month-first/EXPECTED.txt; do
  test -f "$examples/$file" || { echo "check_install: no $examples/$file" >&2; exit 1; }
done
# The installed example runs to its end (no terminal: end of input counts as Enter).
(cd "$examples" && "$prefix/bin/zentik" </dev/null >/dev/null 2>&1) ||
  { echo "check_install: the installed example does not run to its end" >&2; exit 1; }
echo "check_install: bin/zentik, share/man/man1/zentik.1 and share/doc/zentik/examples/ installed"

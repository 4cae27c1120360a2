#!/bin/sh
# Checks that `cmake --install` puts zentik in bin/ and its manual in share/man/man1/
# under the prefix given. Usage: tests/docs/check_install.sh <build-directory>
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/zentik" || { echo "check_install: no $prefix/bin/zentik" >&2; exit 1; }
test -f "$prefix/share/man/man1/zentik.1" || { echo "check_install: no manual page" >&2; exit 1; }
echo "check_install: bin/zentik and share/man/man1/zentik.1 installed"

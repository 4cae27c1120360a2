#!/bin/sh
# Checks that `cmake --install` puts zentik in bin/, its manual in share/man/man1/, its
# bash completion in share/bash-completion/completions/ and the two examples in
# share/doc/zentik/examples/ under the prefix given (below DESTDIR when it is set); that
# the installed manual names the examples' directory of that prefix; that the installed
# examples tell to run the installed zentik, not the one of a build tree; and that an
# installed example runs. Usage: tests/docs/check_install.sh <build-directory>
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

# The prefix given to cmake --install | DESTDIR ("-" for none)
while read -r prefix destdir; do
  case $prefix in /*) ;; *) prefix=$work/$prefix ;; esac
  if [ "$destdir" = - ]; then
    cmake --install "$build" --prefix "$prefix" >/dev/null
    root=$prefix
  else
    DESTDIR=$work/$destdir cmake --install "$build" --prefix "$prefix" >/dev/null
    root=$work/$destdir$prefix
  fi
  case_name="--prefix $prefix"
  [ "$destdir" = - ] || case_name="DESTDIR=$work/$destdir $case_name"

  test -x "$root/bin/zentik" || fail "$case_name: no bin/zentik"
  manual=$root/share/man/man1/zentik.1
  test -f "$manual" || fail "$case_name: no share/man/man1/zentik.1"
  test -f "$root/share/bash-completion/completions/zentik" ||
    fail "$case_name: no share/bash-completion/completions/zentik"
  examples=$root/share/doc/zentik/examples
  for file in zentik.cfg QMODEM.LOG EXPECTED.txt month-first/zentik.cfg month-first/QMODEM.LOG \
    month-first/EXPECTED.txt; do
    test -f "$examples/$file" || fail "$case_name: no share/doc/zentik/examples/$file"
  done

  # The manual's FICHIERS section names the examples through this one line.
  line=$(grep '^\.ds Ex ' "$manual" || true)
  [ "$line" = ".ds Ex $prefix/share/doc/zentik/examples" ] ||
    fail "$case_name: the installed manual reads \"$line\", not \".ds Ex $prefix/share/doc/zentik/examples\""
  if grep -n -F '../build/zentik' "$examples/EXPECTED.txt" "$examples/month-first/EXPECTED.txt" >&2; then
    fail "$case_name: the installed EXPECTED.txt files tell to run ../build/zentik (above)"
  fi
  echo "check_install: $case_name: bin/zentik, its manual naming $prefix/share/doc/zentik/examples," \
    "its bash completion and the examples installed"
done <<CASES
prefix -
/opt/zentik stage
CASES

# An installed example runs to its end (no terminal: end of input counts as Enter).
(cd "$work/prefix/share/doc/zentik/examples" && "$work/prefix/bin/zentik" </dev/null >/dev/null 2>&1) ||
  fail "the installed example does not run to its end"
echo "check_install: the installed example runs"

#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that building and testing zentik need and
# that are not there yet. Usage: scripts/install-deps.sh [--fuzz] [--mail]
# (--fuzz adds clang and its sanitizer runtime, for the fuzz targets; --mail a mail
# transport agent, exim4, which gives /usr/sbin/sendmail and delivers the test of
# --courriel to a local mailbox: on a machine of your own you may prefer not to).
set -euo pipefail

# libncurses-dev: the terminfo library the program reads its terminal's colours with;
# ncurses-base: the terminfo entries the tests run under (xterm, xterm-256color, vt100,
# xterm-mono); ncurses-bin: tic, for the entries the tests make of their own.
# The checks of the docs: python3 runs the README's and the manual's examples, man-db
# gives the `man -l` they show, faketime dates the cron job's runs.
# The page of --html is checked in a real browser: chromium, headless, prints it to PDF,
# takes its screenshot and gives its DOM; fonts-dejavu-core gives it fonts to render the
# text with; poppler-utils, pdftotext, reads the PDF's text back; time (/usr/bin/time)
# measures a run's peak memory.
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev groff-base
  locales libc-l10n libncurses-dev ncurses-base ncurses-bin python3 man-db faketime
  chromium fonts-dejavu-core poppler-utils time)
for option in "$@"; do
  case "$option" in
    --fuzz) packages+=(clang libclang-rt-dev) ;;
    --mail) packages+=(exim4-daemon-light) ;;
    *) echo "install-deps: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "zentik: installing ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  run=(sudo -n)
else
  echo "zentik: these packages are missing: ${missing[*]}" >&2
  echo "zentik: install them as root: apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${run[@]}" apt-get install -y --no-install-recommends "${missing[@]}" </dev/null; then
  "${run[@]}" apt-get update </dev/null || true
  if ! "${run[@]}" apt-get install -y --no-install-recommends "${missing[@]}" </dev/null; then
    echo "zentik: apt-get could not install: ${missing[*]}" >&2
    exit 1
  fi
fi

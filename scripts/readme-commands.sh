#!/usr/bin/env bash
# Prints the command of the README's section HEADING: the first ```sh block under the
# line "## HEADING". For CI, which runs the README's commands as a newcomer would.
# Usage: scripts/readme-commands.sh "Try it"
set -euo pipefail
heading="## $1"
readme="$(dirname "$0")/../README.md"
command=$(awk -v heading="$heading" '
  $0 == heading { found = 1; next }
  found && /^## / { exit }
  found && /^```sh$/ { inside = 1; next }
  inside && /^```$/ { exit }
  inside { print }' "$readme")
if [[ -z "$command" ]]; then
  echo "readme-commands: no sh block under \"$heading\" in README.md" >&2
  exit 1
fi
printf '%s\n' "$command"

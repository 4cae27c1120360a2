#!/usr/bin/env bash
# The bash completion of zentik, called as bash calls it: COMP_WORDS and COMP_CWORD set,
# then the function that `complete -p zentik` names; COMPREPLY must hold exactly the
# words of each case, in a directory with a few files and a folder to complete.
# Usage: tests/docs/check_completion.sh completion/zentik
set -u
completion=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_completion: $*" >&2; exit 1; }

# shellcheck source=/dev/null
source "$completion" || fail "bash cannot source $completion"
registered=$(complete -p zentik 2>/dev/null) || fail "$completion registers no completion for zentik"
# No -o default or -o bashdefault: after --du nothing at all is offered, not file names.
[[ $registered == "complete -F _zentik zentik" ]] || fail "registered as: $registered"

cd "$work" || exit 1
touch zentik.cfg QMODEM.LOG "mon fichier.cfg"
mkdir qmodem
all_options='-- --au --config --courriel --csv --du --help --html --log --noms --par-an --par-mois --par-numero --version -V -h'
all_files="QMODEM.LOG 'mon fichier.cfg' qmodem zentik.cfg"

failures=0
# The words of the command line, the last one being completed (bash splits
# --config=FICHIER into --config, = and FICHIER) | the words offered, in any order.
while IFS='|' read -r line offered; do
  eval "COMP_WORDS=($line)"
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=(unset)
  _zentik zentik "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  eval "expected=($offered)"
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort)
  want=$( ((${#expected[@]})) && printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
  if [[ $got != "$want" ]]; then
    echo "check_completion: zentik$(printf ' [%s]' "${COMP_WORDS[@]:1}") offers:" \
      "$(printf '[%s] ' "${COMPREPLY[@]}")instead of: $(printf '[%s] ' "${expected[@]}")" >&2
    failures=$((failures + 1))
  fi
  cases=$((${cases:-0} + 1))
done <<CASES
zentik ''                              | $all_options /A
zentik -                               | $all_options
zentik --c                             | --config --courriel --csv
zentik --co                            | --config --courriel
zentik --cou                           | --courriel
zentik --par                           | --par-an --par-mois --par-numero
zentik --par-a                         | --par-an
zentik --n                             | --noms
zentik --noms ''                       | $all_files
zentik --noms r                        |
zentik --noms m                        | 'mon fichier.cfg'
zentik --noms=Q                        | --noms=QMODEM.LOG
zentik --noms = z                      | zentik.cfg
zentik --noms repertoire.noms ''       | $all_options /A
zentik --noms x.noms /                 | /A
zentik -V                              | -V
zentik --h                             | --help --html
zentik --ht                            | --html
zentik --html ''                       | $all_options /A
zentik --html --log ''                 | $all_files
zentik /                               | /A
zentik --csv /                         | /A
zentik --du 01/03/92 /                 | /A
zentik --du = 01/03/92 /               | /A
zentik --config qmodem/zentik.cfg ''   | $all_options /A
zentik x /                             |
zentik x ''                            | $all_options
zentik -- ''                           | /A
zentik -- -                            |
zentik -- --config ''                  |
zentik --config ''                     | $all_files
zentik --log q                         | qmodem
zentik --config q                      | qmodem
zentik --config mon                    | 'mon fichier.cfg'
zentik --config =                      | $all_files
zentik --config = z                    | zentik.cfg
zentik --log=Q                         | --log=QMODEM.LOG
zentik --csv --log ''                  | $all_files
zentik --du ''                         |
zentik --au 3                          |
zentik --du = ''                       |
zentik --du=0                          |
zentik --du 01/01/1999 --au ''         |
zentik --du 01/01/1999 --au 31/12/2000 /   | /A
zentik --courriel ''                   |
zentik --courriel j                    |
zentik --courriel=j                    |
zentik --courriel = ''                 |
zentik --courriel jean ''              | $all_options /A
zentik --courriel jean@example.org /   | /A
zentik --courriel=jean --log ''        | $all_files
CASES

((failures == 0)) || fail "$failures of $cases cases offer other words"
echo "check_completion: $cases command lines complete as they should"

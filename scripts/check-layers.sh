#!/usr/bin/env bash
# Checks that no folder of src/ uses one on its own floor or above it, in two ways. In
# the sources: every include of a file of another folder ("folder/file.h") names a
# folder on a floor below. At link time: for each folder, the symbols its objects leave
# undefined (nm -u) and the folder whose objects define them. The two pure floors
# (calendar/, text/) also call no system function: what they need from outside the
# program is pure computation of the C and C++ libraries (listed below), or the
# sanitizers' instrumentation. The system's edge (system/) only reports: none of its
# objects throws.
# Usage: scripts/check-layers.sh BUILD_DIRECTORY   (a build of the program, any type)
set -euo pipefail
build=${1:?usage: scripts/check-layers.sh BUILD_DIRECTORY}

# The floors, from the top down.
declare -A floor=([app]=8 [outputs]=7 [bill]=6 [config]=5 [screen]=5 [console]=4 [run]=3 [system]=2 [calendar]=1 [text]=0)
sources=$(cd "$(dirname "$0")/.." && pwd)/src
# What the pure floors may take from outside the program: memory and text helpers,
# number conversion and rounding, the standard library's throws of its own errors, and
# the compiler's and sanitizers' own.
ground_allowed='^(mem(chr|cmp|cpy|move|set)|str(len|cmp|chr)|snprintf|__snprintf_chk|__memcpy_chk|__memmove_chk|ldexp|round|trunc|_ZSt10from_chars.*|_ZSt8to_chars.*|_ZSt[0-9]+__throw_[a-z_]+.*|__stack_chk_fail|__cxa_.*|__gxx_personality_v0|_Unwind_Resume|__asan_.*|__ubsan_.*|__sanitizer_.*|__tsan_.*)$'

objects_of() { find "$build" -path "*/src/$1/*.o" -type f | sort; }

failures=0

# The includes: a file of src/F may include its own folder's files and those of the
# folders on the floors below F.
for folder in "${!floor[@]}"; do
  while IFS=: read -r file included; do
    used=${included%%/*}
    [[ $used == "$folder" ]] && continue
    if [[ -z ${floor[$used]:-} ]]; then
      echo "check-layers: ${file#"$sources"/} includes $included, of no folder of src/" >&2
      failures=$((failures + 1))
    elif (( ${floor[$used]} >= ${floor[$folder]} )); then
      echo "check-layers: ${file#"$sources"/} includes $included (src/$used is not below src/$folder)" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -o '^#include "[^"]*"' -r "$sources/$folder" | sed 's/#include "\(.*\)"$/\1/')
done

# symbol -> folder, from the strong definitions (weak ones are inline copies in every
# object that uses them).
declare -A definer=()
for folder in "${!floor[@]}"; do
  mapfile -t objects < <(objects_of "$folder")
  if [[ ${#objects[@]} -eq 0 ]]; then
    echo "check-layers: no objects of src/$folder in $build" >&2
    exit 1
  fi
  while read -r _ type symbol; do
    [[ $type =~ ^[TDBR]$ ]] && definer[$symbol]=$folder
  done < <(nm --defined-only "${objects[@]}" 2>/dev/null | grep -v ':$' | awk 'NF == 3')
done

for folder in app outputs bill config screen console run system calendar text; do
  mapfile -t objects < <(objects_of "$folder")
  declare -A uses=()
  while read -r symbol; do
    [[ -z $symbol ]] && continue
    user_floor=${floor[$folder]}
    if [[ -n ${definer[$symbol]:-} ]]; then
      used=${definer[$symbol]}
      [[ $used == "$folder" ]] && continue
      uses[$used]=$(( ${uses[$used]:-0} + 1 ))
      if (( ${floor[$used]} >= user_floor )); then
        echo "check-layers: src/$folder uses $(echo "$symbol" | c++filt), defined in src/$used (not below it)" >&2
        failures=$((failures + 1))
      fi
    elif (( user_floor <= 1 )) && ! [[ $symbol =~ $ground_allowed ]]; then
      echo "check-layers: src/$folder calls $(echo "$symbol" | c++filt) from outside the program" >&2
      failures=$((failures + 1))
    fi
  done < <(nm -u "${objects[@]}" 2>/dev/null | awk 'NF >= 2 { print $NF }' | sort -u)
  summary=""
  for used in "${!uses[@]}"; do summary+=" $used (${uses[$used]})"; done
  echo "src/$folder uses:${summary:- nothing of the program}"
  unset uses
done

mapfile -t objects < <(objects_of system)
for object in "${objects[@]}"; do
  if nm -u "$object" 2>/dev/null | grep -q '__cxa_throw$'; then
    echo "check-layers: $(basename "$object") of src/system throws" >&2
    failures=$((failures + 1))
  fi
done

if (( failures > 0 )); then
  echo "check-layers: $failures use(s) that do not point down" >&2
  exit 1
fi
echo "check-layers: every use points down"

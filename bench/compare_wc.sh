#!/usr/bin/env bash
# Times the log scan against `wc -l` on made-up Qmodem logs of 1 MiB and of SIZE
# (default 1G), side by side in one run with the page cache warm, and prints the medians,
# their ratio and the peak memory of the whole zentik program on both.
#
# Every log gets a temporary directory whose zentik.cfg names it. For each of REPS rounds
# it runs, one after the other (every other round in the opposite order): `wc -l` on the
# log; time_scan, which reads zentik.cfg as zentik does and times OpenLog + ScanLog in
# process (so neither the start of a process nor the screen counts); and zentik itself,
# with standard input from /dev/null (so it ends at once instead of waiting for Enter)
# and its screen going to /dev/null. A whole run of zentik includes the title screen's
# animation, about two seconds of pauses; so zentik is also timed with those pauses
# skipped (libskip_pauses.so preloaded: a ppoll that watches no descriptor returns at
# once); `zentik --csv`, every call priced as CSV to /dev/null; and the breakdowns,
# `zentik --par-mois` and `zentik --par-numero`, each also given as its ratio to the
# text result (zentik's screen as text to /dev/null), the median of the ratios of the
# pairs run in the same round. /usr/bin/time -v gives the peak resident memory of each
# process.
#
# Usage: bench/compare_wc.sh [SIZE] [BUILD_DIR]
#   SIZE       size of the large log: bytes, or with a K, M or G suffix (powers of 1024)
#   BUILD_DIR  build directory to configure and use (default: build-bench in the repo)
#   REPS       environment: timed runs of each program per log (default 7)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
size=${1:-1G}
build=${2:-$repo/build-bench}
reps=${REPS:-7}

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTIK_BENCH=ON -DZENTIK_TESTS=OFF -DZENTIK_WERROR=ON >/dev/null
cmake --build "$build" --target zentik make_qmodem_log skip_pauses time_scan >/dev/null
zentik=$build/zentik
timeScan=$build/bench/time_scan
generator=$build/bench/make_qmodem_log
skipPauses=$build/bench/libskip_pauses.so

work=$(mktemp -d /tmp/zentik-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A directory holding zentik.cfg for the log QMODEM.LOG next to it (CR LF lines).
make_run_directory() {
  mkdir -p "$1"
  printf '%s\r\n' "* Configuration de mesure" "C:QMODEM.LOG" "02" "0.73" "18.6" "JJ/MM/AA" \
    "01/03/92" "31/05/92" "02 03 015 016" >"$1/zentik.cfg"
}

# One run of a command in a directory: appends to the file `results` its wall time in
# nanoseconds, its peak resident memory in KiB and its processor time (user + system)
# in milliseconds.
one_run() {
  local results=$1 directory=$2
  shift 2
  local start end
  start=$(date +%s%N)
  if ! (cd "$directory" && /usr/bin/time -v -o "$work/time.txt" "$@" </dev/null >/dev/null 2>"$work/stderr.txt"); then
    echo "failed in $directory: $*" >&2
    cat "$work/stderr.txt" "$work/time.txt" >&2
    exit 1
  fi
  end=$(date +%s%N)
  awk -F': ' -v wall=$((end - start)) '
    /Maximum resident set size/ { rss = $2 }
    /User time|System time/ { cpu += $2 }
    END { printf "%.0f %d %.0f\n", wall, rss, cpu * 1000 }' "$work/time.txt" >>"$results"
}

# One run of time_scan in a directory: appends to the file `results` the time of
# OpenLog + ScanLog in nanoseconds, measured in process, and to `totals` what it found.
scan_run() {
  local results=$1 directory=$2
  local output
  if ! output=$(cd "$directory" && "$timeScan" 1 </dev/null 2>"$work/stderr.txt"); then
    echo "time_scan failed in $directory" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  fi
  echo "${output%% *}" >>"$results"
  echo "${output#* }" >>"$work/totals.txt"
}

# The median of column `column` of the file `results`.
median() { cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The median, over the rounds, of the wall time of the file `results` divided by that of
# the file `baseline` in the same round (line by line: both programs ran in that round).
pair_ratio() {
  paste -d' ' "$1" "$2" | awk '{ print $1 / $4 }' | sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] }'
}

# One line of the table: label, then the medians of the file `results`.
table_row() {
  awk -v label="$1" -v wall="$(median "$2" 1)" -v rss="$(median "$2" 2)" -v cpu="$(median "$2" 3)" \
    'BEGIN { printf "  %-24s %10.1f ms   processor %6d ms   peak RSS %6d KiB\n", label, wall / 1e6, cpu, rss }'
}

for logSize in 1M "$size"; do
  directory=$work/log-$logSize
  make_run_directory "$directory"
  facts=$("$generator" "$directory/QMODEM.LOG" "$logSize")
  sync "$directory/QMODEM.LOG"            # no write-back of the new log while timing
  cat "$directory/QMODEM.LOG" >/dev/null  # warm the page cache
  : >"$work/wc.txt"
  : >"$work/scan.txt"
  : >"$work/totals.txt"
  : >"$work/zentik.txt"
  : >"$work/fast.txt"
  : >"$work/csv.txt"
  : >"$work/month.txt"
  : >"$work/number.txt"
  one_run /dev/null "$directory" wc -l QMODEM.LOG
  scan_run /dev/null "$directory"
  one_run /dev/null "$directory" env LD_PRELOAD="$skipPauses" "$zentik"
  for ((i = 0; i < reps; i++)); do
    # Every other round in the opposite order, so that no program always runs right
    # after the same other one.
    if ((i % 2 == 0)); then
      order=(wc scan zentik fast csv month number)
    else
      order=(number month csv fast zentik scan wc)
    fi
    for program in "${order[@]}"; do
      case $program in
        wc) one_run "$work/wc.txt" "$directory" wc -l QMODEM.LOG ;;
        scan) scan_run "$work/scan.txt" "$directory" ;;
        zentik) one_run "$work/zentik.txt" "$directory" "$zentik" ;;
        fast) one_run "$work/fast.txt" "$directory" env LD_PRELOAD="$skipPauses" "$zentik" ;;
        csv) one_run "$work/csv.txt" "$directory" "$zentik" --csv ;;
        month) one_run "$work/month.txt" "$directory" "$zentik" --par-mois ;;
        number) one_run "$work/number.txt" "$directory" "$zentik" --par-numero ;;
      esac
    done
  done
  if [ "$(sort -u "$work/totals.txt" | wc -l)" -ne 1 ]; then
    echo "the scans of the log of $logSize did not all find the same totals" >&2
    exit 1
  fi

  echo "log of $logSize: $facts; medians of $reps runs"
  table_row "wc -l" "$work/wc.txt"
  awk -v scan="$(median "$work/scan.txt" 1)" -v wc="$(median "$work/wc.txt" 1)" \
    'BEGIN { printf "  %-24s %10.1f ms   ratio to wc -l %.2f\n", "ScanLog, in process", scan / 1e6, scan / wc }'
  table_row "zentik" "$work/zentik.txt"
  table_row "zentik, pauses skipped" "$work/fast.txt"
  table_row "zentik --csv" "$work/csv.txt"
  table_row "zentik --par-mois" "$work/month.txt"
  table_row "zentik --par-numero" "$work/number.txt"
  awk -v wc="$(median "$work/wc.txt" 1)" -v whole="$(median "$work/zentik.txt" 1)" \
    -v fast="$(median "$work/fast.txt" 1)" -v csv="$(median "$work/csv.txt" 1)" \
    'BEGIN { printf "  ratio of zentik to wc -l: whole run %.2f, pauses skipped %.2f, --csv %.2f\n", whole / wc, fast / wc, csv / wc }'
  printf '  ratio of each breakdown to the text result, round by round: --par-mois %s, --par-numero %s\n\n' \
    "$(pair_ratio "$work/month.txt" "$work/zentik.txt")" "$(pair_ratio "$work/number.txt" "$work/zentik.txt")"
done

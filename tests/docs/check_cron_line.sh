#!/bin/sh
# Runs the monthly crontab line of the README as cron runs it: its \% made %, under
# /bin/sh with cron's bare environment (PATH=/usr/bin:/bin, HOME, LOGNAME, SHELL) and
# no input, at 08:00 on the first of a month thanks to faketime, with a `mail` of its own
# that keeps what it is given. zentik is found only by its installed path,
# $HOME/.local/bin/zentik; $HOME/qmodem/zentik.cfg names its log by a relative DOS path,
# and the log holds calls on both sides of each month's ends.
# For each month the job must leave factures/AAAA-MM.csv with that month's calls alone and
# factures/AAAA-MM.html with that month's bill, mail the page once as UTF-8 HTML, its type
# and character set in the mail's headers, and write nothing (cron would mail it); after
# an error in zentik.cfg, no file at all, no mail, and zentik's message on what cron
# mails.
# Usage: tests/docs/check_cron_line.sh README.md path/to/zentik
set -eu
readme=$1
zentik=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_cron_line: $*" >&2; exit 1; }
command -v faketime >/dev/null 2>&1 || fail "faketime is not installed (Debian package faketime)"

# ---- The job line ----

lines=$(grep -c '^0 8 1 \* \* ' "$readme" || true)
[ "$lines" -eq 1 ] || fail "$readme holds $lines crontab lines beginning \"0 8 1 * * \", not one"
line=$(grep '^0 8 1 \* \* ' "$readme")
job=${line#"0 8 1 * * "}
# cron ends the command at the first % that is not written \% and hands the rest to it
# as its input: the line must escape every one.
case $(printf '%s\n' "$job" | sed 's/\\%//g') in
  *%*) fail "the crontab line holds a % not written \\%, which cron turns into a line end" ;;
esac
command=$(printf '%s\n' "$job" | sed 's/\\%/%/g')

# ---- The home cron runs the job in ----

# A mail that records each call: its arguments one a line, then what it read.
mkdir -p "$work/bin"
cat >"$work/bin/mail" <<MAIL
#!/bin/sh
echo call >>"$work/mail-calls"
printf '%s\n' "\$@" >"$work/mail-arguments"
cat >"$work/mail-input"
MAIL
chmod +x "$work/bin/mail"

# zentik.cfg of the job, its period given (the job replaces it with --du and --au).
configure() {
  printf '%s\r\n' "* zentik.cfg of the monthly job" "C:QMODEM.LOG" "02" "0.73" "18.6" "JJ/MM/AA" \
    "$1" "$2" "02 03 015 016" >"$home/qmodem/zentik.cfg"
}

# One zonal call of six minutes at 20:00 (double durée whatever the day: one unit,
# 1 franc) on each day given as AAAA-MM-JJ, dialled to 5 followed by the date's digits.
log_calls() {
  for day in "$@"; do
    dmy=$(date -d "$day" +%d/%m/%y)
    number=5$(date -d "$day" +%y%m%d)
    printf '%s\r\n' "20:00:00  $dmy  Connected With CONNECT 2400/ARQ" \
      "20:00:00  $dmy  Number dialed   : $number" "20:06:00  $dmy  Elapsed Online 00:06:00"
  done
}
# The CSV line zentik writes for such a call.
call_row() { printf '%s;20:00:00;"5%s";00:06:00;360;double durée;zonale;1;1;\n' "$1" "$(date -d "$1" +%y%m%d)"; }

# A fresh home: zentik installed in ~/.local/bin, ~/qmodem/ with zentik.cfg and the log.
new_home() {
  home=$work/home
  rm -rf "$home" "$work"/mail-*
  mkdir -p "$home/.local/bin" "$home/qmodem"
  ln -s "$zentik" "$home/.local/bin/zentik"
  configure 01/01/23 31/12/24
  log_calls 2023-01-31 2023-02-28 2023-03-01 2023-11-30 2023-12-01 2023-12-31 2024-01-01 \
    2024-01-31 2024-02-01 2024-02-29 2024-03-01 >"$home/qmodem/QMODEM.LOG"
}

# Runs the job at 08:00 on the day given, as cron does, from the home; what it writes
# on either output goes to "cron's mail". (A build with AddressSanitizer would refuse the
# preloaded library of faketime; it is told to let it come first.)
run_job() {
  (cd "$home" && env -i PATH="$work/bin:/usr/bin:/bin" HOME="$home" LOGNAME=jean SHELL=/bin/sh \
    ASAN_OPTIONS=verify_asan_link_order=0 \
    faketime "$1 08:00:00" /bin/sh -c "$command" </dev/null >"$work/cron-mail" 2>&1) || true
}

# ---- The bill of last month ----

# The day the job runs | the month it bills | the calls of that month in the log
while read -r run_day month calls; do
  new_home
  run_job "$run_day"
  bills=$home/qmodem/factures
  case_name="the job of $run_day"
  [ ! -s "$work/cron-mail" ] || fail "$case_name wrote on its outputs (cron mails it): $(cat "$work/cron-mail")"
  [ -f "$bills/$month.csv" ] || fail "$case_name left no factures/$month.csv: $(ls -A "$bills" 2>&1)"
  [ -f "$bills/$month.html" ] || fail "$case_name left no factures/$month.html: $(ls -A "$bills" 2>&1)"
  [ "$(ls -A "$bills" | tr '\n' ' ')" = "$month.csv $month.html " ] ||
    fail "$case_name left other files than $month.csv and $month.html: $(ls -A "$bills")"

  count=0
  {
    echo "date;heure;numéro;durée;secondes;période;zone;unités;coût;nom"
    for day in $(echo "$calls" | tr ',' ' '); do
      call_row "$day"
      count=$((count + 1))
    done
  } >"$work/expected.csv"
  diff -u "$work/expected.csv" "$bills/$month.csv" >&2 ||
    fail "$case_name: factures/$month.csv is not the bill of $month (above)"

  [ "$(cat "$work/mail-calls" 2>/dev/null)" = call ] ||
    fail "$case_name called mail $(grep -c call "$work/mail-calls" 2>/dev/null || echo 0) times, not once"
  printf '%s\n' -a "MIME-Version: 1.0" -a "Content-Type: text/html; charset=UTF-8" -s "Note ZRK $month" jean \
    >"$work/expected-arguments"
  diff -u "$work/expected-arguments" "$work/mail-arguments" >&2 ||
    fail "$case_name called mail with other arguments (above, one a line)"
  cmp -s "$bills/$month.html" "$work/mail-input" || fail "$case_name did not mail factures/$month.html"
  # The body is UTF-8 and holds the month's bill: one franc a call, 18.6 % on top rounded
  # to the franc (1 or 2 calls: the same figure), and its accents whole.
  iconv -f UTF-8 -t UTF-8 "$work/mail-input" >/dev/null 2>&1 || fail "$case_name mailed a body that is not UTF-8"
  grep -q "Note ZRK: $count frs ($count frs TVA 18,6% comprise)" "$work/mail-input" ||
    fail "$case_name mailed a page without the bill of $count francs"
  grep -q "Dernière modification" "$work/mail-input" || fail "$case_name mailed a page whose accents are not UTF-8"
  grep -q '<html lang="fr">' "$work/mail-input" || fail "$case_name mailed no HTML page"
  echo "check_cron_line: $case_name billed $month ($(echo "$calls" | tr ',' ' ')), mailed the page once"
done <<'CASES'
2024-01-01 2023-12 2023-12-01,2023-12-31
2024-03-01 2024-02 2024-02-01,2024-02-29
2023-03-01 2023-02 2023-02-28
CASES

# ---- An error in zentik.cfg ----

new_home
configure 01/01/23 1/3/24
run_job 2024-03-01
bills=$home/qmodem/factures
[ -z "$(ls -A "$bills" 2>/dev/null)" ] || fail "after an error the job left files in factures/: $(ls -A "$bills")"
[ ! -e "$work/mail-calls" ] || fail "after an error the job called mail"
grep -q 'Erreur configuration (date fin)' "$work/cron-mail" ||
  fail "after an error cron's mail does not hold zentik's message: $(cat "$work/cron-mail")"
echo "check_cron_line: after an error in zentik.cfg, no bill, no mail, and cron mails zentik's message"

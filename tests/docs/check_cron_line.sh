#!/bin/sh
# Runs the monthly crontab line of the README as cron runs it: its \% made %, under
# /bin/sh with cron's bare environment (PATH=/usr/bin:/bin, HOME, LOGNAME, SHELL) and no
# input, at 08:00 on the first of a month thanks to faketime. zentik is found only by its
# installed path, $HOME/.local/bin/zentik; $HOME/qmodem/zentik.cfg names its log by a
# relative DOS path, and the log holds calls on both sides of each month's ends.
# The line hands the mail to /usr/sbin/sendmail by that path, which cron's PATH cannot
# change and a test may not replace: this check rewrites that one literal path of the
# line to a stand-in of its own, which keeps its arguments and what it reads, and
# refuses a line that names it more or less than once.
# For each month the job must leave factures/AAAA-MM.csv with that month's calls alone,
# factures/AAAA-MM.html with that month's bill and factures/AAAA-MM.mail, the message of
# --courriel, and nothing else; hand that message once to sendmail -t (To: the user, the
# month in the subject, the page part what the .html file holds, the month's notes in
# the text part); and write nothing on its outputs (cron would mail it), also for a month
# whose runs have notes. After an error in zentik.cfg, a run of zentik ended by a signal,
# and a month of 2081 (which the four-digit years keep from billing 1981): no file, no
# mail, and after an error zentik's message on what cron mails.
# Usage: tests/docs/check_cron_line.sh README.md path/to/zentik
set -eu
readme=$1
zentik=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_cron_line: $*" >&2; exit 1; }
command -v faketime >/dev/null 2>&1 || fail "faketime is not installed (Debian package faketime)"
command -v python3 >/dev/null 2>&1 || fail "python3 is not installed (it reads the mail back)"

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
sendmails=$(printf '%s\n' "$command" | grep -o '/usr/sbin/sendmail' | wc -l)
[ "$sendmails" -eq 1 ] || fail "the crontab line names /usr/sbin/sendmail $sendmails times, not once"
mkdir -p "$work/stand-in"
command=$(printf '%s\n' "$command" | sed "s#/usr/sbin/sendmail#$work/stand-in/sendmail#")

# A sendmail that records each call: its arguments one a line, then what it read.
cat >"$work/stand-in/sendmail" <<SENDMAIL
#!/bin/sh
echo call >>"$work/sendmail-calls"
printf '%s\n' "\$@" >"$work/sendmail-arguments"
cat >"$work/sendmail-input"
SENDMAIL
chmod +x "$work/stand-in/sendmail"

# ---- The home cron runs the job in ----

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

# A fresh home: zentik installed in ~/.local/bin, ~/qmodem/ with zentik.cfg and a log of
# calls on the days given.
new_home() {
  home=$work/home
  rm -rf "$home" "$work"/sendmail-* "$work/cron-mail"
  mkdir -p "$home/.local/bin" "$home/qmodem"
  ln -s "$zentik" "$home/.local/bin/zentik"
  configure 01/01/23 31/12/24
  log_calls "$@" >"$home/qmodem/QMODEM.LOG"
}

# Runs the job at 08:00 on the day given, as cron does, from the home; what it writes
# on either output goes to "cron's mail". (A build with AddressSanitizer would refuse the
# preloaded library of faketime; it is told to let it come first.)
run_job() {
  (cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" LOGNAME=jean SHELL=/bin/sh \
    ASAN_OPTIONS=verify_asan_link_order=0 \
    faketime "$1 08:00:00" /bin/sh -c "$command" </dev/null >"$work/cron-mail" 2>&1) || true
}

# Reads the message sendmail was given, as a mail reader would, and checks it against
# the month: To:, the subject (its accents in encoded words), the page part byte for byte
# the .html file, the bill and, only when told so, a note in the text part.
check_mail() {
  python3 - "$work/sendmail-input" "$1" "$2" "$3" "$4" <<'PYTHON' || exit 1
import email, email.policy, sys
path, month, page, calls, note = sys.argv[1:]
names = ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août",
         "septembre", "octobre", "novembre", "décembre"]
year, number = month.split("-")
with open(path, "rb") as file:
    message = email.message_from_binary_file(file, policy=email.policy.default)
problems = []
if message["To"] != "jean":
    problems.append(f"To: {message['To']!r}, not 'jean'")
subject = f"Note ZRK de {names[int(number) - 1]} {year} : {calls} frs ({calls} frs TVA comprise)"
if message["Subject"] != subject:
    problems.append(f"Subject: {message['Subject']!r}, not {subject!r}")
if message.get_content_type() != "multipart/alternative":
    problems.append(f"a message of type {message.get_content_type()}, not multipart/alternative")
html = message.get_body(("html",))
text = message.get_body(("plain",))
with open(page, "rb") as file:
    if html is None or html.get_payload(decode=True) != file.read():
        problems.append(f"a page part that is not what {page} holds")
body = text.get_content() if text is not None else ""
if f"Note ZRK: {calls} frs ({calls} frs TVA 18,6% comprise)" not in body:
    problems.append(f"a text part without the bill of {calls} francs")
if note == "none" and "Remarques" in body:
    problems.append("notes in the text part of a month without any")
if note != "none" and note not in body:
    problems.append(f"a text part without the month's note ({note})")
for problem in problems:
    print(f"check_cron_line: the job of {month} mailed {problem}", file=sys.stderr)
sys.exit(1 if problems else 0)
PYTHON
}

# After a run that must leave nothing: no file in factures/ (the hidden ones of the runs
# included) and no call of sendmail.
check_nothing_left() {
  bills=$home/qmodem/factures
  [ -z "$(ls -A "$bills" 2>/dev/null)" ] || fail "$1, the job left files in factures/: $(ls -A "$bills")"
  [ ! -e "$work/sendmail-calls" ] || fail "$1, the job called sendmail"
}

# ---- The bill of last month ----

easter_note="des communications sont de"
# The day the job runs | the month it bills | the calls of that month in the log | the
# note the month's runs have ("none": none). The years outside the table of Easter dates
# give a note to each run; 1992 gives none.
while read -r run_day month calls note; do
  case $run_day in
    1992-*) new_home 1992-02-29 1992-03-02 1992-03-31 1992-04-01 ;;
    *) new_home 2023-01-31 2023-02-28 2023-03-01 2023-11-30 2023-12-01 2023-12-31 2024-01-01 \
         2024-01-31 2024-02-01 2024-02-29 2024-03-01 ;;
  esac
  run_job "$run_day"
  bills=$home/qmodem/factures
  case_name="the job of $run_day"
  [ ! -s "$work/cron-mail" ] || fail "$case_name wrote on its outputs (cron mails it): $(cat "$work/cron-mail")"
  [ "$(ls -A "$bills" 2>&1 | tr '\n' ' ')" = "$month.csv $month.html $month.mail " ] ||
    fail "$case_name left other files than $month.csv, $month.html and $month.mail: $(ls -A "$bills" 2>&1)"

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
  grep -q "Note ZRK: $count frs ($count frs TVA 18,6% comprise)" "$bills/$month.html" ||
    fail "$case_name: factures/$month.html is not the bill of $count francs"

  [ "$(cat "$work/sendmail-calls" 2>/dev/null)" = call ] ||
    fail "$case_name called sendmail $(grep -c call "$work/sendmail-calls" 2>/dev/null || echo 0) times, not once"
  [ "$(cat "$work/sendmail-arguments")" = "-t" ] ||
    fail "$case_name called sendmail with other arguments than -t: $(cat "$work/sendmail-arguments")"
  cmp -s "$bills/$month.mail" "$work/sendmail-input" || fail "$case_name did not hand factures/$month.mail to sendmail"
  [ "$note" = none ] || note=$easter_note
  check_mail "$month" "$bills/$month.html" "$count" "$note"
  echo "check_cron_line: $case_name billed $month ($(echo "$calls" | tr ',' ' ')), mailed it once," \
    "$([ "$note" = none ] && echo "without a note" || echo "its note in the mail alone")"
done <<'CASES'
2024-01-01 2023-12 2023-12-01,2023-12-31 easter
2024-03-01 2024-02 2024-02-01,2024-02-29 easter
2023-03-01 2023-02 2023-02-28 easter
1992-04-01 1992-03 1992-03-02,1992-03-31 none
CASES

# ---- Runs that fail ----

new_home 2024-02-01
configure 01/01/23 1/3/24
run_job 2024-03-01
check_nothing_left "after an error in zentik.cfg"
grep -q 'Erreur configuration (date fin)' "$work/cron-mail" ||
  fail "after an error cron's mail does not hold zentik's message: $(cat "$work/cron-mail")"
echo "check_cron_line: after an error in zentik.cfg, no file, no mail, and cron mails zentik's message"

# In January 2081 the job bills January 2081, a year zentik refuses (1981 to 2080): with
# two-digit years it would bill January 1981 instead.
new_home 1981-01-15 2081-01-15
configure 01/01/81 31/12/81
run_job 2081-02-01
check_nothing_left "in February 2081"
grep -q '^zentik : --du « 01/01/2081 »' "$work/cron-mail" ||
  fail "in February 2081 cron's mail does not hold zentik's message on --du: $(cat "$work/cron-mail")"
echo "check_cron_line: in February 2081 the job bills no month of 1981, leaves no file, mails nothing"

# A run of zentik ended by a signal, once it has written the whole message: a stand-in
# runs zentik, then ends by SIGTERM, as an interrupted zentik does.
new_home 2024-02-01
rm "$home/.local/bin/zentik"
cat >"$home/.local/bin/zentik" <<STANDIN
#!/bin/sh
case " \$* " in
  *" --courriel "*) "$zentik" "\$@"; kill -TERM \$\$ ;;
  *) exec "$zentik" "\$@" ;;
esac
STANDIN
chmod +x "$home/.local/bin/zentik"
run_job 2024-03-01
check_nothing_left "after a run ended by a signal"
echo "check_cron_line: after a run of zentik ended by a signal, no file and no mail"

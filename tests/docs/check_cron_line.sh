#!/bin/sh
# Runs the README's monthly crontab line as cron would, today: in a scratch home whose
# qmodem/ holds a zentik.cfg and a log with a call on the 15th of each of the last three
# months, with a `mail` that keeps what it is given. The job must mail last month's call
# alone, with its totals; with a faulty zentik.cfg it must mail nothing and fail.
# Usage: tests/docs/check_cron_line.sh README.md path/to/zentik
set -eu
readme=$1
zentik=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_cron_line: $*" >&2; exit 1; }

line=$(grep '^0 8 1 \* \* ' "$readme" | head -n 1)
[ -n "$line" ] || fail "no crontab line beginning \"0 8 1 * *\" in $readme"
# The command after the five time fields, its \% as cron hands it to the shell.
command=$(printf '%s\n' "$line" | cut -d' ' -f6- | sed 's/\\%/%/g')

mkdir -p "$work/home/qmodem" "$work/bin"
ln -s "$zentik" "$work/bin/zentik"
cat >"$work/bin/mail" <<'MAIL'
#!/bin/sh
{ echo "mail $*"; cat; } >"$HOME/mailed.txt"
MAIL
chmod +x "$work/bin/mail"
run_job() { HOME=$work/home PATH=$work/bin:$PATH USER=jean sh -c "$command" </dev/null; }

# zentik.cfg with the period given; its own dates are replaced by the job's.
configure() {
  printf '%s\r\n' "* made up for the crontab line" "C:QMODEM.LOG" "02" "0.73" "18.6" "JJ/MM/AA" "$1" "$2" \
    "02 03 015 016" >"$work/home/qmodem/zentik.cfg"
}
thisMonth=$(date +%Y-%m-01)
the15th() { date -d "$thisMonth $1 month" +15/%m/%y; }
configure "$(date -d "$thisMonth -3 month" +%d/%m/%y)" "$(date -d "$thisMonth +1 month" +%d/%m/%y)"
for month in -2 -1 0; do
  day=$(the15th "$month")
  printf '%s\r\n' "09:15:00  $day  Connected With CONNECT 2400/ARQ" \
    "09:15:00  $day  Number dialed   : 45678912" "09:29:10  $day  Elapsed Online 00:14:10"
done >"$work/home/qmodem/QMODEM.LOG"
lastMonth=$(the15th -1)
# The list of calls writes its dates AAAA-MM-JJ.
lastMonthsCall=$(date -d "$thisMonth -1 month" +%Y-%m-15)

run_job || fail "the job failed"
[ -f "$work/home/mailed.txt" ] || fail "nothing was mailed"
mailed=$work/home/mailed.txt
[ "$(sed -n 1p "$mailed")" = "mail -s Communications modem jean" ] || fail "mailed as: $(sed -n 1p "$mailed")"
[ "$(sed -n 2p "$mailed")" = "date;heure;numéro;durée;secondes;période;zone;unités;coût" ] || fail "no CSV header"
[ "$(wc -l <"$mailed")" -eq 4 ] || fail "not one call and its totals: $(cat "$mailed")"
# The period and units of the call depend on the weekday of the 15th: the row is last
# month's call, and the totals count one call.
case $(sed -n 3p "$mailed") in
  "$lastMonthsCall;09:15:00;45678912;00:14:10;850;"*) ;;
  *) fail "the call mailed is not last month's ($lastMonth): $(sed -n 3p "$mailed")" ;;
esac
case $(sed -n 4p "$mailed") in
  "total;1;"*) ;;
  *) fail "the totals do not count one call: $(sed -n 4p "$mailed")" ;;
esac

# A faulty zentik.cfg: zentik ends with status 1, and nothing is mailed.
rm "$mailed"
configure "01/03/92" "1/3/92"
if run_job 2>/dev/null; then fail "the job succeeded with a faulty zentik.cfg"; fi
[ ! -f "$mailed" ] || fail "a bill was mailed after an error"
echo "check_cron_line: the crontab line mails last month's bill ($lastMonth), and nothing after an error"

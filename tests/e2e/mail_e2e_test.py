#!/usr/bin/env python3
"""The message of `zentik --courriel ADRESSE`, read back by Python's own mail parser.

Usage: mail_e2e_test.py --zentik BUILT_BINARY --source TOP_OF_SOURCES

Cases, each on a scratch copy of examples/, the clock fixed by faketime:
  month     a calendar month: the headers (To, the subject with the month and the bill,
            a Date that parses, MIME-Version), the two parts of a multipart/alternative
            body, the text part (the screen's bill, the month table, the dearest numbers),
            the page part byte for byte what `zentik --html` writes, every line within 998
            bytes and every header in ASCII;
  accents   February: the subject's "é" encoded as RFC 2047 asks, read back whole;
  period    the example's own period, not a calendar month: the subject names its dates;
  notes     a zone line with a doubled blank: its note in the text part and on the page;
  refused   addresses that are no plain one (a blank, a line end with a header after it,
            a comma, angle brackets, a character outside ASCII): status 2, nothing on
            standard output, the option named on standard error;
  memory    the message of 100,000 calls takes no more memory than that of 50,000;
  delivered handed to the machine's sendmail, the message reaches the user's mailbox once
            (skipped without exim4).
"""

import argparse
import email
import email.policy
import email.utils
import os
import shutil
import subprocess
import sys
import tempfile
import time

TIMEOUT_SECONDS = 120
CLOCK = "2027-01-04 10:30:00"
TIME = "/usr/bin/time"
RSS_RUNS = 5
RSS_GROWTH_LIMIT_KIB = 512


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def environment(home):
    # A build with the sanitizers wants its runtime first; faketime's library is preloaded.
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8", "TZ": "UTC",
            "ASAN_OPTIONS": "verify_asan_link_order=0"}


def run(arguments, folder, *options, clock=True, status=0):
    """zentik in `folder` with `options`, under the fixed clock: its standard output and
    standard error, its status checked."""
    argv = [arguments.zentik, *options]
    if clock:
        argv = ["faketime", CLOCK, *argv]
    finished = subprocess.run(argv, cwd=folder, env=environment(arguments.home), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=TIMEOUT_SECONDS)
    expect(finished.returncode == status,
           f"`zentik {' '.join(options)}` ended with status {finished.returncode}, not {status}: "
           f"{finished.stderr.decode('utf-8', 'replace')}")
    return finished.stdout, finished.stderr.decode("utf-8")


def example_folder(arguments, work, name, config_edit=None):
    folder = os.path.join(work, name)
    shutil.copytree(os.path.join(arguments.source, "examples"), folder)
    if config_edit:
        path = os.path.join(folder, "zentik.cfg")
        with open(path, "rb") as config:
            text = config.read()
        with open(path, "wb") as config:
            config.write(config_edit(text))
    return folder


def parse(message):
    return email.message_from_bytes(message, policy=email.policy.default)


def check_shape(message, address):
    """The headers in ASCII, lines within 998 bytes, the parts in place; the parsed
    message."""
    head, _, _ = message.partition(b"\n\n")
    expect(all(byte < 128 for byte in head), f"a header holds a byte outside ASCII: {head!r}")
    longest = max(len(line) for line in message.split(b"\n"))
    expect(longest <= 998, f"a line of the message is {longest} bytes long")
    parsed = parse(message)
    expect(parsed["To"] == address, f"To: {parsed['To']!r}, not {address!r}")
    expect(parsed["MIME-Version"] == "1.0", f"MIME-Version: {parsed['MIME-Version']!r}")
    expect(parsed.get_content_type() == "multipart/alternative", f"the body is {parsed.get_content_type()}")
    parts = list(parsed.iter_parts())
    expect([part.get_content_type() for part in parts] == ["text/plain", "text/html"],
           f"the parts are {[part.get_content_type() for part in parts]}")
    for part in parts:
        expect(part.get_content_charset() == "utf-8", f"a part's charset is {part.get_content_charset()}")
        expect(part["Content-Transfer-Encoding"] == "quoted-printable",
               f"a part's transfer encoding is {part['Content-Transfer-Encoding']}")
    sent = email.utils.parsedate_to_datetime(parsed["Date"])
    expect(sent.strftime("%Y-%m-%d %H:%M") == CLOCK[:16], f"Date: {parsed['Date']!r}, not the clock's {CLOCK}")
    return parsed, parts


def case_month(arguments, work):
    folder = example_folder(arguments, work, "month")
    dates = ("--du", "01/03/92", "--au", "31/03/92")
    message, errors = run(arguments, folder, "--courriel", "jean@example.org", *dates)
    expect(errors == "", f"standard error: {errors!r}")
    parsed, (text, page) = check_shape(message, "jean@example.org")
    subject = "Note ZRK de mars 1992 : 11 frs (13 frs TVA comprise)"
    expect(parsed["Subject"] == subject, f"Subject: {parsed['Subject']!r}, not {subject!r}")
    body = text.get_content()
    for line in ("║ │              Note ZRK: 11 frs (13 frs TVA 18,6% comprise)                │ ║",
                 "Note ZRK par mois du 01/03/92 au 31/03/92 (francs, TVA 18,6%)",
                 "03/1992      4  00:47:30     3      6      5    11   13  ██████████████",
                 "Les numéros les plus chers du 01/03/92 au 31/03/92 (francs, TVA 18,6%)",
                 "0145551234      1  00:03:20     0      0      5     4    5  ███████████"):
        expect(line in body.splitlines(), f"the text part has no line {line!r}:\n{body}")
    expect("APPUYEZ SUR ENTER" not in body, "the text part shows the prompt")
    html, _ = run(arguments, folder, "--html", *dates)
    expect(page.get_payload(decode=True) == html, "the page part is not what --html writes")
    return "headers, parts and the page as --html writes it"


def case_accents(arguments, work):
    folder = example_folder(arguments, work, "accents")
    message, _ = run(arguments, folder, "--courriel", "jean", "--du", "01/02/92", "--au", "29/02/92")
    parsed, _ = check_shape(message, "jean")
    subject = "Note ZRK de février 1992 : 1 frs (1 frs TVA comprise)"
    expect(parsed["Subject"] == subject, f"Subject: {parsed['Subject']!r}, not {subject!r}")
    raw = message.partition(b"\n\n")[0].decode("ascii")
    expect("=?UTF-8?Q?" in raw, f"the subject is not an encoded word: {raw!r}")
    return "the subject's accent encoded and read back"


def case_period(arguments, work):
    folder = example_folder(arguments, work, "period")
    message, _ = run(arguments, folder, "--courriel=marie@example.org")
    parsed, _ = check_shape(message, "marie@example.org")
    subject = "Note ZRK du 01/03/92 au 31/05/92 : 13 frs (15 frs TVA comprise)"
    expect(parsed["Subject"] == subject, f"Subject: {parsed['Subject']!r}, not {subject!r}")
    return "a period's dates in the subject"


def case_notes(arguments, work):
    folder = example_folder(arguments, work, "notes", lambda text: text.replace(b"02 03 015 016", b"02 03  015 016"))
    message, errors = run(arguments, folder, "--courriel", "jean@example.org")
    note = errors.strip().removeprefix("zentik : ")
    expect("des codes de zones contiguës ne sont pas que des chiffres" in note, f"standard error: {errors!r}")
    _, (text, page) = check_shape(message, "jean@example.org")
    expect(f"- {note}" in text.get_content().splitlines(), f"the text part does not carry the note {note!r}")
    expect(note.replace("« ", "« ") in page.get_content(), "the page part does not carry the note")
    return "the note in both parts"


def case_refused(arguments, work):
    folder = example_folder(arguments, work, "refused")
    for address in ("jean dupont@example.org", "jean@example.org\r\nBcc: voisin@example.org", "a@b,c@d",
                    "<jean@example.org>", "jérôme@example.org", "jean@", "@example.org", "a@b@c", ""):
        out, errors = run(arguments, folder, "--courriel", address, clock=False, status=2)
        expect(out == b"", f"{address!r}: something was written on standard output: {out[:80]!r}")
        expected = ("zentik : l'option --courriel attend une adresse de courriel" if address == ""
                    else "zentik : --courriel « ")
        expect(errors.startswith(expected), f"{address!r}: standard error {errors!r}")
        expect("Bcc" not in errors.split("»")[-1], f"{address!r}: standard error {errors!r}")
    return "nine addresses refused with status 2"


def write_log(path, calls):
    with open(path, "w", newline="", encoding="ascii") as log:
        for call in range(calls):
            date = f"{1 + call % 28:02d}/{3 + call % 3:02d}/92"
            start = f"{call % 24:02d}:{call % 60:02d}:00"
            log.write(f"{start}  {date}  Connected With CONNECT 2400/ARQ\r\n"
                      f"{start}  {date}  Number dialed   : {10000000 + call:08d}\r\n"
                      f"{start}  {date}  Elapsed Online 00:{call % 7:02d}:{call % 60:02d}\r\n")


def peak_kib(arguments, folder):
    peaks = []
    for _ in range(RSS_RUNS):
        measure = os.path.join(folder, "rss")
        with open(os.path.join(folder, "mail"), "wb") as out:
            finished = subprocess.run([TIME, "-f", "%M", "-o", measure, arguments.zentik, "--courriel", "jean"],
                                      cwd=folder, env=environment(arguments.home), stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=subprocess.PIPE, timeout=TIMEOUT_SECONDS)
        expect(finished.returncode == 0, f"zentik --courriel ended with status {finished.returncode}")
        with open(measure) as text:
            peaks.append(int(text.read().split()[-1]))
    return sorted(peaks)[len(peaks) // 2]


def case_memory(arguments, work):
    if not os.access(TIME, os.X_OK):
        return f"not measured: no {TIME}"
    peaks = {}
    for calls in (50_000, 100_000):
        folder = example_folder(arguments, work, f"calls-{calls}")
        write_log(os.path.join(folder, "QMODEM.LOG"), calls)
        peaks[calls] = peak_kib(arguments, folder)
    expect(peaks[100_000] - peaks[50_000] < RSS_GROWTH_LIMIT_KIB,
           f"the peak memory grows with the log: {peaks[50_000]} KiB for 50,000 calls, {peaks[100_000]} KiB for 100,000")
    return f"peak memory {peaks[50_000]} KiB at 50,000 calls and {peaks[100_000]} KiB at 100,000"


def mailbox_of(exim, user):
    """The file exim delivers `user`'s mail to, as its routing test says."""
    routed = subprocess.run([exim, "-bt", user], capture_output=True, text=True, timeout=TIMEOUT_SECONDS).stdout
    for line in routed.splitlines():
        if " -> /" in line:
            return line.split(" -> ", 1)[1].strip()
    local = next((line.split("@")[0].split()[-1] for line in routed.splitlines() if "@" in line and
                  not line.startswith("R:")), user)
    return f"/var/mail/{local}"


def case_delivered(arguments, work):
    sendmail = "/usr/sbin/sendmail"
    exim = shutil.which("exim4") or "/usr/sbin/exim4"
    if not os.access(exim, os.X_OK) or not os.path.exists(sendmail):
        return None
    import pwd
    user = pwd.getpwuid(os.getuid()).pw_name
    mailbox = mailbox_of(exim, user)
    before = os.path.getsize(mailbox) if os.path.exists(mailbox) else 0
    folder = example_folder(arguments, work, "delivered")
    message, _ = run(arguments, folder, "--courriel", user)
    subprocess.run([sendmail, "-t"], input=message, check=True, timeout=TIMEOUT_SECONDS)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if os.path.exists(mailbox) and os.path.getsize(mailbox) > before:
            with open(mailbox, "rb") as box:
                box.seek(before)
                arrived = box.read()
            if arrived.count(b"Subject: Note ZRK du 01/03/92 au 31/05/92") == 1:
                return f"delivered once to {mailbox}"
        subprocess.run([exim, "-qff"], capture_output=True, timeout=TIMEOUT_SECONDS)
        time.sleep(0.2)
    raise Failure(f"the message did not reach {mailbox}")


CASES = [("month", case_month), ("accents", case_accents), ("period", case_period), ("notes", case_notes),
         ("refused", case_refused), ("memory", case_memory), ("delivered", case_delivered)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zentik", required=True)
    parser.add_argument("--source", required=True)
    arguments = parser.parse_args()
    arguments.zentik = os.path.abspath(arguments.zentik)
    failures = skipped = 0
    with tempfile.TemporaryDirectory(prefix="zentik-mail-") as work:
        arguments.home = os.path.join(work, "home")
        os.makedirs(arguments.home)
        for name, case in CASES:
            try:
                said = case(arguments, work)
                if said is None:
                    skipped += 1
                    print(f"{name}: skipped: no exim4 here to deliver the message")
                else:
                    print(f"{name}: ok: {said}")
            except Failure as failure:
                failures += 1
                print(f"FAILED: {name}: {failure}")
    print(f"{len(CASES) - failures - skipped} passed, {failures} failed, {skipped} skipped")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

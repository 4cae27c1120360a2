#!/usr/bin/env python3
"""The checker of the docs' examples, on small docs of its own: one row a behaviour,
each a doc, the status check_examples.py must end with, and what its report must say.

Usage: check_examples_test.py --zentik BUILT_BINARY --source TOP_OF_SOURCES
"""

import argparse
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_examples.py")
FENCE = "```"

# (what it shows, the doc's file name, its text, the checker's status, phrases of the report)
CASES = [
    # ---- Running the commands of a block ----
    ("a command that succeeds", "doc.md",
     f"<!-- check: run in examples -->\n{FENCE}sh\ntrue\n{FENCE}\n",
     0, ["doc.md:2: ran 1 command in examples", "1 command run"]),
    ("a command that fails", "doc.md",
     f"<!-- check: run in examples -->\n{FENCE}sh\nfalse\n{FENCE}\n",
     1, ["doc.md:2: FAILED: `false` ended with status 1, not 0"]),
    ("the status a marker expects", "doc.md",
     f"<!-- check: run in ., status 3 -->\n{FENCE}sh\nexit 3\n{FENCE}\n"
     f"<!-- check: run in ., status 3 -->\n{FENCE}sh\ntrue\n{FENCE}\n",
     1, ["doc.md:2: ran 1 command in ., status 3", "doc.md:6: FAILED: `true` ended with status 0, not 3"]),
    ("lines joined by \\, comments and blank lines", "doc.md",
     f"<!-- check: run in . -->\n{FENCE}sh\n# a comment, not run\nset -- a \\\n  b; test $# = 2\n\n"
     f"true    # a comment after it\n{FENCE}\n",
     0, ["doc.md:2: ran 2 commands in ."]),
    ("the commands of a block share its copy", "doc.md",
     f"<!-- check: run in examples -->\n{FENCE}sh\necho x >made\ntest -f made\n{FENCE}\n",
     0, ["ran 2 commands in examples"]),
    ("each block gets a fresh copy", "doc.md",
     f"<!-- check: run in examples -->\n{FENCE}sh\nrm zentik.cfg month-first/zentik.cfg\n{FENCE}\n"
     f"<!-- check: run in examples -->\n{FENCE}sh\ntest -f zentik.cfg && test -f month-first/zentik.cfg\n{FENCE}\n",
     0, ["doc.md:2: ran 1 command", "doc.md:6: ran 1 command"]),
    ("the scratch copy is laid out like the sources", "doc.md",
     f"<!-- check: run in . -->\n{FENCE}sh\n"
     "test -x build/zentik && test -x bin/zentik && test -f doc/zentik.1 && test -d home\n"
     "test \"$(command -v zentik)\" = \"$PWD/bin/zentik\"\n"
     "test \"$(date -u -r examples/month-first/QMODEM.LOG '+%Y-%m-%d %H:%M')\" = '1992-03-05 09:05'\n"
     f"{FENCE}\n"
     f"<!-- check: run in examples/month-first -->\n{FENCE}sh\n../../build/zentik >/dev/null\n{FENCE}\n",
     0, ["doc.md:2: ran 3 commands in .", "doc.md:8: ran 1 command in examples/month-first"]),
    ("a clean environment and no input", "doc.md",
     f"<!-- check: output in . -->\n{FENCE}text\n$ env | sed 's/=.*//' | sort\nHOME\nLANG\nPATH\nPWD\nTZ\n"
     f"$ printf '%s|%s|%s\\n' \"$LANG\" \"$TZ\" \"${{TERM-none}}\"\nC.UTF-8|UTC|none\n"
     f"$ test \"$HOME\" = \"$PWD/home\" && cat\n{FENCE}\n",
     0, ["doc.md:2: compared 3 outputs in ."]),
    ("the stamp of the examples on the screen", "doc.md",
     f"<!-- check: output in examples, status 0 -->\n{FENCE}text\n"
     f"$ zentik | grep -o 'le 5/3/1992 à 9:05'\nle 5/3/1992 à 9:05\n{FENCE}\n",
     0, ["compared 1 output in examples, status 0"]),
    ("a directory that is not in the copy", "doc.md",
     f"<!-- check: run in nowhere -->\n{FENCE}sh\ntrue\n{FENCE}\n"
     f"<!-- check: run in ../.. -->\n{FENCE}sh\ntrue\n{FENCE}\n",
     1, ["doc.md:2: FAILED: \"nowhere\" is not a directory", "doc.md:6: FAILED: \"../..\" is not a directory"]),
    ("a command that hangs", "doc.md",
     f"<!-- check: run in . -->\n{FENCE}sh\nexec cat /dev/zero >/dev/null\n{FENCE}\n",
     1, ["FAILED: `exec cat /dev/zero >/dev/null` ended with no status: it hung and was killed"]),

    # ---- Comparing outputs ----
    ("an output as shown, standard error included", "doc.md",
     f"<!-- check: output in . -->\n{FENCE}text\n$ printf 'a\\nb\\n'\na\nb\n$ echo oops >&2\noops\n{FENCE}\n",
     0, ["doc.md:2: compared 2 outputs in ."]),
    ("an output that differs, as a diff", "doc.md",
     f"<!-- check: output in . -->\n{FENCE}text\n$ printf 'a\\nc\\n'\na\nb\n{FENCE}\n",
     1, ["doc.md:2: FAILED: `printf 'a\\nc\\n'` writes another output", "-b", "+c"]),
    ("more output than shown", "doc.md",
     f"<!-- check: output in . -->\n{FENCE}text\n$ printf 'a\\nb\\n'\na\n{FENCE}\n",
     1, ["FAILED: `printf 'a\\nb\\n'` writes another output", "+b"]),
    ("trailing blanks count", "doc.md",
     f"<!-- check: output in . -->\n{FENCE}text\n$ echo a\na \n{FENCE}\n",
     1, ["FAILED: `echo a` writes another output", "differ only in their trailing blanks"]),
    ("the last line feed counts", "doc.md",
     f"<!-- check: output in . -->\n{FENCE}text\n$ printf a\na\n{FENCE}\n",
     1, ["FAILED: `printf a` writes another output", "does not end with a line feed"]),
    ("the status of an output block", "doc.md",
     f"<!-- check: output in ., status 2 -->\n{FENCE}text\n$ echo x; exit 2\nx\n$ echo y\ny\n{FENCE}\n",
     1, ["FAILED: `echo y` ended with status 0, not 2"]),
    ("no status checked unless asked", "doc.md",
     f"<!-- check: output in . -->\n{FENCE}text\n$ false\n{FENCE}\n",
     0, ["doc.md:2: compared 1 output in ."]),
    ("an output block that does not begin with a command", "doc.md",
     f"<!-- check: output in . -->\n{FENCE}text\nhello\n$ echo hello\nhello\n{FENCE}\n",
     1, ["doc.md:2: FAILED: an output block whose first line is not a `$ COMMAND` line"]),
    ("a block in a list item, indented", "doc.md",
     f"- an item:\n\n  <!-- check: output in examples -->\n  {FENCE}text\n  $ echo '  a'\n    a\n  {FENCE}\n",
     0, ["doc.md:4: compared 1 output in examples"]),

    # ---- Markers of a Markdown file ----
    ("blocks not run, with their reasons in the summary", "doc.md",
     f"<!-- check: not run: it needs a modem -->\n{FENCE}sh\nfalse\n{FENCE}\n",
     0, ["doc.md:2: not run: it needs a modem", "1 block not run:", "  doc.md:2: it needs a modem"]),
    ("a block not run without its reason", "doc.md",
     f"<!-- check: not run: -->\n{FENCE}sh\nfalse\n{FENCE}\n",
     1, ["doc.md:1: FAILED: a \"not run\" marker without its reason"]),
    ("sh and text blocks need a marker, other blocks are free", "doc.md",
     f"text\n\n{FENCE}sh\ntrue\n{FENCE}\n\n{FENCE}text\nx\n{FENCE}\n\n{FENCE}cfg\n02\n{FENCE}\n\n{FENCE}\nfree\n{FENCE}\n",
     1, ["doc.md:3: FAILED: a sh block without a check marker",
         "doc.md:7: FAILED: a text block without a check marker", "2 failures"]),
    ("a marker that does not stand right before its block", "doc.md",
     f"<!-- check: run in . -->\n\n{FENCE}sh\ntrue\n{FENCE}\n",
     1, ["doc.md:1: FAILED: a check marker not on the line right before a fenced block",
         "doc.md:3: FAILED: a sh block without a check marker"]),
    ("a misspelt marker", "doc.md",
     f"<!-- check: runs in . -->\n{FENCE}sh\ntrue\n{FENCE}\n<!-- check run in . -->\n{FENCE}sh\ntrue\n{FENCE}\n",
     1, ["doc.md:1: FAILED: a check marker that reads neither",
         "doc.md:5: FAILED: a check marker that does not read \"<!-- check: ... -->\""]),
    ("a marker before the wrong kind of block", "doc.md",
     f"<!-- check: run in . -->\n{FENCE}text\nx\n{FENCE}\n<!-- check: output in . -->\n{FENCE}sh\ntrue\n{FENCE}\n",
     1, ["doc.md:2: FAILED: a \"run\" marker before a text block (it goes before a sh block)",
         "doc.md:6: FAILED: a \"output\" marker before a sh block (it goes before a text block)"]),
    ("a screen rendering, accepted as it is", "doc.md",
     f"<!-- screen rendering -->\n{FENCE}text\n╔══╗\n{FENCE}\n<!-- end screen rendering -->\n",
     0, ["doc.md:2: screen rendering, accepted as it is"]),
    ("a screen rendering without its end", "doc.md",
     f"<!-- screen rendering -->\n{FENCE}text\n╔══╗\n{FENCE}\n",
     1, ["doc.md:2: FAILED: a screen rendering without \"<!-- end screen rendering -->\""]),

    # ---- A manual page ----
    ("the roff escapes a block may hold", "page.1",
     ".SH EXEMPLES\n.\\\" check: output in .\n.EX\n"
     "$ printf \\(aq%s\\en\\(aq \\-x \\(dqa b\\(dq \\&. \\[u2026] \\(u2026 \\(em\n"
     "\\-x\na b\n\\&.\n\\[u2026]\n\\(u2026\n\\(em\n.EE\n",
     0, ["page.1:3: compared 1 output in ."]),
    ("a roff escape the check does not know", "page.1",
     ".\\\" check: output in .\n.EX\n$ echo x\n\\(*a\n.EE\n"
     ".\\\" check: run in .\n.nf\necho \\fBx\\fP\n.fi\n"
     ".\\\" check: run in .\n.EX\necho \\*(Ex\n.EE\n",
     1, ["page.1:2: FAILED: line 4: the roff escape \\(*a has no text",
         "page.1:7: FAILED: line 8: the roff escape \\fB has no text",
         "page.1:11: FAILED: line 12: the roff escape \\*(Ex has no text"]),
    ("the commands of a roff block, a line joined by \\e", "page.1",
     ".\\\" check: run in examples, status 0\n.nf\nset \\-\\- a \\e\n  b; test $# = 2\n.fi\n",
     0, ["page.1:2: ran 1 command in examples, status 0"]),
    ("every example under EXEMPLES needs a marker, elsewhere only if it has one", "page.1",
     ".SH DESCRIPTION\n.EX\nzentik \\('a\n.EE\n.SH EXEMPLES\n.EX\nzentik\n.EE\n"
     ".\\\" check: not run: it waits for a modem\n.EX\nzentik\n.EE\n.SH \"VOIR AUSSI\"\n.EX\nzentik\n.EE\n",
     1, ["page.1:6: FAILED: an example under EXEMPLES without a check marker",
         "page.1:10: not run: it waits for a modem", "1 failure"]),
    ("a roff marker away from its block, and a request inside one", "page.1",
     ".\\\" check: run in .\n.PP\n.EX\ntrue\n.EE\n.\\\" check: run in .\n.EX\n.B true\n.EE\n",
     1, ["page.1:1: FAILED: a check marker not on the line right before .EX or .nf",
         "page.1:7: FAILED: line 8: the request .B inside a checked block"]),
]


def run_case(text, name, arguments, directory):
    path = os.path.join(directory, name)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)
    result = subprocess.run(
        [sys.executable, CHECKER, "--zentik", arguments.zentik, "--source", arguments.source,
         "--timeout", "2", name],
        cwd=directory, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zentik", required=True)
    parser.add_argument("--source", required=True)
    arguments = parser.parse_args()
    arguments.zentik = os.path.abspath(arguments.zentik)
    arguments.source = os.path.abspath(arguments.source)

    failed = 0
    with tempfile.TemporaryDirectory(prefix="zentik-docs-test-") as directory:
        for what, name, text, status, phrases in CASES:
            got_status, report = run_case(text, name, arguments, directory)
            missing = [phrase for phrase in phrases if phrase not in report]
            if got_status == status and not missing:
                print(f"ok: {what}")
                continue
            failed += 1
            print(f"FAILED: {what}: status {got_status} (expected {status})")
            for phrase in missing:
                print(f"  the report does not say: {phrase}")
            print("  the report:\n" + "".join(f"    {line}\n" for line in report.splitlines()))
    print(f"check_examples_test: {len(CASES) - failed} of {len(CASES)} cases as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

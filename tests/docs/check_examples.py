#!/usr/bin/env python3
"""Runs the shell commands that the docs show and compares their sample outputs with
what zentik writes, as a reader would try them on examples/.

Usage: check_examples.py --zentik BUILT_BINARY --source TOP_OF_SOURCES DOC...
where each DOC is a Markdown file (README.md) or a manual page (doc/zentik.1).

A block of a doc is checked as the marker on the line right before it says:

  Markdown (before a fenced block)         roff (before .EX ... .EE or .nf ... .fi)
  <!-- check: run in DIR -->               .\\" check: run in DIR
  <!-- check: run in DIR, status N -->     .\\" check: run in DIR, status N
  <!-- check: output in DIR -->            .\\" check: output in DIR
  <!-- check: output in DIR, status N -->  .\\" check: output in DIR, status N
  <!-- check: not run: REASON -->          .\\" check: not run: REASON
  <!-- screen rendering --> ... <!-- end screen rendering --> around a text block

"run": each command of the block (one a line, a line ending in \\ goes on on the
next, # comments allowed) must end with status 0 (or N). "output": the block is
`$ COMMAND` lines, each followed by what the command writes, standard error included;
the output must be exactly those lines (and every status N when one is given).
Every sh and text block of a Markdown file needs a marker, and so does every example
under the manual's EXEMPLES section.

Each block runs in a fresh scratch directory laid out like the sources (examples/,
doc/zentik.1, build/zentik, bin/zentik), in a clean environment, so that the outputs
read the same on every machine. Prints one line a block and a summary; exits 1 on any
failure, with a unified diff for each output that differs.
"""

import argparse
import calendar
import difflib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

# The modification time every file of the scratch examples/ gets, so that the screen's
# stamp reads "le 5/3/1992 à 9:05" under TZ=UTC.
EXAMPLES_STAMP = calendar.timegm((1992, 3, 5, 9, 5, 0))
# A command still running after this long has hung: it is killed and counts as failed
# (--timeout changes it).
DEFAULT_TIMEOUT_SECONDS = 120

# The roff escapes a checked block may hold, and the text each stands for; any other
# escape is refused, so that what the manual shows is what is compared.
ROFF_ESCAPES = {
    "\\-": "-",
    "\\e": "\\",
    "\\(rs": "\\",
    "\\(aq": "'",
    "\\(dq": '"',
    "\\(em": "\u2014",
    "\\&": "",
    "\\[u2026]": "\u2026",
    "\\(u2026": "\u2026",
    # The page's accents and signs, which it writes as groff escapes to stay ASCII.
    "\\('e": "\u00e9",
    "\\(`e": "\u00e8",
    "\\(^e": "\u00ea",
    "\\(:e": "\u00eb",
    "\\(`a": "\u00e0",
    "\\(^a": "\u00e2",
    "\\(^u": "\u00fb",
    "\\(`u": "\u00f9",
    "\\(:u": "\u00fc",
    "\\(^o": "\u00f4",
    "\\(^i": "\u00ee",
    "\\(,c": "\u00e7",
    "\\('E": "\u00c9",
    "\\(Fo": "\u00ab",
    "\\(Fc": "\u00bb",
    "\\[u2588]": "\u2588",
    "\\[u258C]": "\u258c",
    "\\[u2500]": "\u2500",
    "\\[u2502]": "\u2502",
    "\\[u2551]": "\u2551",
}
# Longest first, so that \(u2026 is read whole and not as \(u2 followed by 026.
ROFF_ESCAPES_BY_LENGTH = sorted(ROFF_ESCAPES, key=len, reverse=True)


@dataclass
class Block:
    """One checked block of a doc: where it is, what its marker asks, and its lines
    as plain text."""
    doc: str            # the doc's name as printed (README.md, doc/zentik.1)
    line: int           # the line of the block's opening fence or .EX
    action: str         # "run", "output", "not run" or "screen"
    directory: str = ""
    status: int | None = None
    reason: str = ""
    lines: list[str] = field(default_factory=list)


@dataclass
class Findings:
    """What the run found: the failures, and the counts of the summary."""
    failures: list[str] = field(default_factory=list)
    commands_run: int = 0
    outputs_compared: int = 0
    not_run: list[str] = field(default_factory=list)

    def fail(self, where, message):
        self.failures.append(f"{where}: {message}")
        print(f"{where}: FAILED: {message}")


# ---- Markers ----

MARKER_RE = re.compile(
    r"^(?P<action>run|output) in (?P<dir>.+?)(?:, status (?P<status>\d+))?$")


def parse_marker(text):
    """Reads what follows "check:" in a marker. Returns (action, directory, status,
    reason), or raises ValueError naming what is wrong."""
    text = text.strip()
    if text.startswith("not run:") or text == "not run":
        reason = text[len("not run:"):].strip() if text.startswith("not run:") else ""
        if not reason:
            raise ValueError("a \"not run\" marker without its reason")
        return "not run", "", None, reason
    match = MARKER_RE.match(text)
    if not match:
        raise ValueError(f"a check marker that reads neither \"run in DIR\", \"output in DIR\""
                         f" (each with an optional \", status N\") nor \"not run: REASON\":"
                         f" \"check: {text}\"")
    status = int(match["status"]) if match["status"] is not None else None
    if match["action"] == "run" and status is None:
        status = 0
    return match["action"], match["dir"].strip(), status, ""


# ---- Markdown ----

FENCE_RE = re.compile(r"^(?P<indent>\s*)(?P<fence>`{3,}|~{3,})(?P<info>.*)$")
MD_CHECK_RE = re.compile(r"^\s*<!--\s*check:(?P<text>.*?)-->\s*$")
MD_LOOSE_CHECK_RE = re.compile(r"<!--\s*check\b")
MD_SCREEN_START = "<!-- screen rendering -->"
MD_SCREEN_END = "<!-- end screen rendering -->"
CHECKED_LANGUAGES = ("sh", "text")


def markdown_fences(lines):
    """The fenced blocks of a Markdown file: (opening line index, closing line index or
    None, language, content lines with the fence's indentation taken off)."""
    blocks = []
    index = 0
    while index < len(lines):
        match = FENCE_RE.match(lines[index])
        if not match:
            index += 1
            continue
        indent, fence = len(match["indent"]), match["fence"]
        words = match["info"].split()
        language = words[0] if words else ""
        close_re = re.compile(r"^\s*" + re.escape(fence[0]) + "{" + str(len(fence)) + r",}\s*$")
        content, end = [], None
        for inner in range(index + 1, len(lines)):
            if close_re.match(lines[inner]):
                end = inner
                break
            line = lines[inner]
            taken = len(line) - len(line.lstrip(" "))
            content.append(line[min(taken, indent):])
        blocks.append((index, end, language, content))
        index = (end if end is not None else len(lines)) + 1
    return blocks


def markdown_blocks(doc, text, fault):
    """The checked blocks of a Markdown file, in order; every marker problem and every
    sh or text block without a marker goes to fault(line, message)."""
    lines = text.split("\n")
    fences = markdown_fences(lines)
    fence_starts = {start for start, _, _, _ in fences}
    inside = set()
    for start, end, _, _ in fences:
        inside.update(range(start, (end if end is not None else len(lines) - 1) + 1))

    # Markers that are misspelt, or that stand before no block.
    for index, line in enumerate(lines):
        if index in inside:
            continue
        before_fence = index + 1 in fence_starts
        if MD_LOOSE_CHECK_RE.search(line):
            if not MD_CHECK_RE.match(line):
                fault(index + 1, f"a check marker that does not read \"<!-- check: ... -->\""
                                 f" on a line of its own: {line.strip()}")
            elif not before_fence:
                fault(index + 1, "a check marker not on the line right before a fenced block")
        elif line.strip() == MD_SCREEN_START and not before_fence:
            fault(index + 1, "a screen rendering marker not on the line right before a fenced block")

    blocks = []
    for start, end, language, content in fences:
        if end is None:
            fault(start + 1, "a fenced block that is never closed")
            continue
        previous = lines[start - 1] if start > 0 else ""
        if previous.strip() == MD_SCREEN_START:
            following = next((line.strip() for line in lines[end + 1:] if line.strip()), "")
            if language != "text":
                fault(start + 1, f"a screen rendering marker before a {language or 'plain'} block")
            elif following != MD_SCREEN_END:
                fault(start + 1, f"a screen rendering without \"{MD_SCREEN_END}\" after its block")
            else:
                blocks.append(Block(doc, start + 1, "screen"))
            continue
        match = MD_CHECK_RE.match(previous)
        if match is None:
            if language in CHECKED_LANGUAGES and not MD_LOOSE_CHECK_RE.search(previous):
                fault(start + 1, f"a {language} block without a check marker")
            continue
        try:
            action, directory, status, reason = parse_marker(match["text"])
        except ValueError as error:
            fault(start, str(error))
            continue
        wanted = "text" if action == "output" else "sh"
        if language != wanted:
            fault(start + 1, f"a \"{action}\" marker before a {language or 'plain'} block"
                             f" (it goes before a {wanted} block)")
            continue
        blocks.append(Block(doc, start + 1, action, directory, status, reason, content))
    return blocks


# ---- roff ----

ROFF_CHECK_RE = re.compile(r'^\.\\"\s*check:(?P<text>.*)$')
ROFF_LOOSE_CHECK_RE = re.compile(r'^[.\']\s*\\"\s*check\b')
ROFF_BLOCK_ENDS = {".EX": ".EE", ".nf": ".fi"}
EXAMPLES_SECTION = "EXEMPLES"


def roff_request(line):
    """The request name of a roff control line (".EX", ".SH"), or None."""
    match = re.match(r"^\.\s*([A-Za-z]+)\b", line)
    return "." + match[1] if match else None


def roff_escape_at(line, index):
    """The whole escape that begins at line[index] (a backslash), as written."""
    rest = line[index + 1:]
    if not rest:
        return "\\ at the end of a line"
    if rest[0] == "(":
        return line[index:index + 4]
    if rest[0] == "[":
        close = rest.find("]")
        return line[index:index + 2 + close] if close >= 0 else line[index:]
    if rest[0] in "*fFgkmMnsVY$":
        if rest[1:2] == "(":
            return line[index:index + 5]
        if rest[1:2] == "[":
            close = rest.find("]")
            return line[index:index + 2 + close] if close >= 0 else line[index:]
        return line[index:index + 3]
    return line[index:index + 2]


def roff_to_text(line):
    """A line of a checked roff block as plain text. Raises ValueError naming the first
    escape that is not one of ROFF_ESCAPES."""
    text, index = [], 0
    while index < len(line):
        if line[index] != "\\":
            text.append(line[index])
            index += 1
            continue
        known = next((escape for escape in ROFF_ESCAPES_BY_LENGTH
                      if line.startswith(escape, index)), None)
        if known is None:
            raise ValueError(f"the roff escape {roff_escape_at(line, index)} has no text the check"
                             f" knows (use only {', '.join(ROFF_ESCAPES)})")
        text.append(ROFF_ESCAPES[known])
        index += len(known)
    return "".join(text)


def roff_section_name(line):
    name = line[3:].strip()
    if len(name) >= 2 and name[0] == '"' and name[-1] == '"':
        name = name[1:-1]
    return name


def roff_blocks(doc, text, fault):
    """The checked blocks of a manual page, in order: every block with a marker, and
    every block under EXEMPLES, which must carry one."""
    lines = text.split("\n")
    blocks = []
    section = ""
    index = 0
    while index < len(lines):
        line = lines[index]
        request = roff_request(line)
        if request == ".SH":
            section = roff_section_name(line)
        if ROFF_LOOSE_CHECK_RE.match(line):
            following = roff_request(lines[index + 1]) if index + 1 < len(lines) else None
            if not ROFF_CHECK_RE.match(line):
                fault(index + 1, f"a check marker that does not read '.\\\" check: ...': {line}")
            elif following not in ROFF_BLOCK_ENDS:
                fault(index + 1, "a check marker not on the line right before .EX or .nf")
        if request not in ROFF_BLOCK_ENDS:
            index += 1
            continue

        start, end_request = index, ROFF_BLOCK_ENDS[request]
        end = next((i for i in range(start + 1, len(lines)) if roff_request(lines[i]) == end_request), None)
        index = (end if end is not None else len(lines)) + 1
        marker = ROFF_CHECK_RE.match(lines[start - 1]) if start > 0 else None
        if marker is None:
            if section == EXAMPLES_SECTION:
                fault(start + 1, f"an example under {EXAMPLES_SECTION} without a check marker")
            continue
        if end is None:
            fault(start + 1, f"a {request} block that {end_request} never closes")
            continue
        try:
            action, directory, status, reason = parse_marker(marker["text"])
        except ValueError as error:
            fault(start, str(error))
            continue
        content, problem = [], None
        for number in range(start + 1, end):
            raw = lines[number]
            if raw.startswith('.\\"') or raw.startswith("'\\\""):
                continue  # a comment inside the block
            if raw[:1] in (".", "'"):
                problem = f"line {number + 1}: the request {raw.split()[0]} inside a checked block"
                break
            try:
                content.append(roff_to_text(raw))
            except ValueError as error:
                problem = f"line {number + 1}: {error}"
                break
        if problem:
            fault(start + 1, problem)
            continue
        blocks.append(Block(doc, start + 1, action, directory, status, reason, content))
    return blocks


# ---- Commands of a block ----

def shell_commands(lines):
    """The commands of a sh block: one a line, a line ending in \\ joined to the next
    (the shell reads the backslash and line feed as nothing), blank and comment lines
    left out."""
    commands, pending = [], ""
    for line in lines:
        if pending:
            pending += "\n" + line
        elif line.strip() and not line.lstrip().startswith("#"):
            pending = line
        else:
            continue
        if not pending.endswith("\\"):
            commands.append(pending)
            pending = ""
    if pending:
        commands.append(pending)
    return commands


def transcript(lines):
    """The commands of an output block, each with the lines it must write. Raises
    ValueError when the block does not begin with a `$ ` line."""
    steps = []
    continuing = False
    for line in lines:
        if continuing:
            steps[-1][0] += "\n" + line
            continuing = line.endswith("\\")
        elif line.startswith("$ ") or line == "$":
            command = line[2:]
            if not command.strip():
                raise ValueError("a `$` line without a command")
            steps.append([command, []])
            continuing = command.endswith("\\")
        elif not steps:
            raise ValueError(f"an output block whose first line is not a `$ COMMAND` line: {line!r}")
        else:
            steps[-1][1].append(line)
    if not steps:
        raise ValueError("an output block without a `$ COMMAND` line")
    return [(command, expected) for command, expected in steps]


# ---- The scratch copy ----

def make_scratch(source, zentik):
    """A fresh directory laid out like the sources for what the docs name: a copy of
    examples/ stamped 5 March 1992 09:05 UTC, a copy of doc/zentik.1, build/zentik and
    bin/zentik linked to the built binary, and an empty home/."""
    top = tempfile.mkdtemp(prefix="zentik-docs-")
    shutil.copytree(os.path.join(source, "examples"), os.path.join(top, "examples"), symlinks=True)
    for directory, _, files in os.walk(os.path.join(top, "examples"), topdown=False):
        for name in files:
            os.utime(os.path.join(directory, name), (EXAMPLES_STAMP, EXAMPLES_STAMP),
                     follow_symlinks=False)
        os.utime(directory, (EXAMPLES_STAMP, EXAMPLES_STAMP))
    os.makedirs(os.path.join(top, "doc"))
    shutil.copy2(os.path.join(source, "doc", "zentik.1"), os.path.join(top, "doc", "zentik.1"))
    for folder in ("build", "bin"):
        os.makedirs(os.path.join(top, folder))
        os.symlink(zentik, os.path.join(top, folder, "zentik"))
    os.makedirs(os.path.join(top, "home"))
    return top


def block_directory(scratch, directory):
    """The absolute directory of the scratch copy that a marker names, or None when it
    leaves the copy or is not there."""
    if os.path.isabs(directory) or ".." in directory.split("/"):
        return None
    path = os.path.normpath(os.path.join(scratch, directory))
    return path if os.path.isdir(path) else None


def run_command(scratch, directory, command, errors_to_output, timeout):
    """Runs one command with /bin/sh in the clean environment of the docs. Returns
    (status, what it wrote as bytes); status None when it hung and was killed."""
    environment = {
        "PATH": f"{scratch}/bin:/usr/bin:/bin",
        "HOME": f"{scratch}/home",
        "LANG": "C.UTF-8",
        "TZ": "UTC",
    }
    process = subprocess.Popen(
        ["/bin/sh", "-c", command], cwd=directory, env=environment,
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT if errors_to_output else subprocess.PIPE,
        start_new_session=True)
    try:
        output, errors = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, errors = process.communicate()
        return None, output + (errors or b"")
    return process.returncode, output + (errors or b"")


def shown(output):
    return output.decode("utf-8", errors="backslashreplace")


def status_text(status):
    return "no status: it hung and was killed" if status is None else f"status {status}"


def output_difference(where, command, expected, actual):
    """A unified diff of the lines a block shows and those the command wrote, with a
    note for what a diff does not show (trailing blanks, the last line feed)."""
    actual_text = shown(actual)
    actual_lines = actual_text.split("\n")
    complete = actual_lines[-1] == ""
    if complete:
        actual_lines.pop()
    diff = list(difflib.unified_diff(expected, actual_lines, fromfile=f"{where} (shown)",
                                     tofile=f"$ {command} (written)", lineterm=""))
    notes = []
    if not complete and actual_text:
        notes.append("  the output does not end with a line feed")
    if [line.rstrip() for line in expected] == [line.rstrip() for line in actual_lines]:
        notes.append("  the lines differ only in their trailing blanks:")
        for shown_line, written in zip(expected, actual_lines):
            if shown_line != written:
                notes.append(f"    shown {shown_line!r}\n    written {written!r}")
    return "\n".join(diff + notes)


# ---- Checking a block ----

def check_block(block, source, zentik, timeout, findings):
    """Does what the block's marker asks, and prints one line saying what was done."""
    where = f"{block.doc}:{block.line}"
    if block.action == "fault":
        findings.fail(where, block.reason)
        return
    if block.action == "screen":
        print(f"{where}: screen rendering, accepted as it is (the end-to-end tests compare it cell by cell)")
        return
    if block.action == "not run":
        findings.not_run.append(f"{where}: {block.reason}")
        print(f"{where}: not run: {block.reason}")
        return

    if block.action == "run":
        steps = [(command, None) for command in shell_commands(block.lines)]
        if not steps:
            findings.fail(where, "a run block without a command")
            return
    else:
        try:
            steps = transcript(block.lines)
        except ValueError as error:
            findings.fail(where, str(error))
            return

    scratch = make_scratch(source, zentik)
    try:
        directory = block_directory(scratch, block.directory)
        if directory is None:
            findings.fail(where, f"\"{block.directory}\" is not a directory of the scratch copy"
                                 " (examples, examples/month-first, . ...)")
            return
        failed = False
        for command, expected in steps:
            status, output = run_command(scratch, directory, command, expected is not None, timeout)
            if expected is None:
                findings.commands_run += 1
                if status != block.status:
                    failed = True
                    findings.fail(where, f"`{command}` ended with {status_text(status)},"
                                         f" not {block.status}; it wrote:\n{shown(output)}")
                continue
            findings.outputs_compared += 1
            wanted = "".join(line + "\n" for line in expected).encode("utf-8")
            if output != wanted:
                failed = True
                findings.fail(where, f"`{command}` writes another output ({status_text(status)}):\n"
                                     + output_difference(where, command, expected, output))
            if status is None or (block.status is not None and status != block.status):
                failed = True
                findings.fail(where, f"`{command}` ended with {status_text(status)},"
                                     f" not {block.status}")
        if not failed:
            count = len(steps)
            if block.action == "run":
                done = f"ran {count} command{'s' if count > 1 else ''}"
            else:
                done = f"compared {count} output{'s' if count > 1 else ''}"
            status = "" if block.status is None else f", status {block.status}"
            print(f"{where}: {done} in {block.directory}{status}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def doc_blocks(path, name):
    """The checked blocks of one doc and its marker faults (blocks of action "fault"),
    in the order of their lines."""
    with open(path, encoding="utf-8") as file:
        text = file.read()
    faults = []

    def fault(line, message):
        faults.append(Block(name, line, "fault", reason=message))

    if path.endswith(".md"):
        blocks = markdown_blocks(name, text, fault)
    else:
        blocks = roff_blocks(name, text, fault)
    return sorted(blocks + faults, key=lambda block: block.line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--zentik", required=True, help="the built binary")
    parser.add_argument("--source", required=True, help="the top of the sources")
    parser.add_argument("--timeout", type=float, default=DEFAULT_TIMEOUT_SECONDS,
                        help="seconds after which a command counts as hung (default %(default)s)")
    parser.add_argument("docs", nargs="+", help="README.md, doc/zentik.1 ...")
    arguments = parser.parse_args()
    source = os.path.abspath(arguments.source)
    zentik = os.path.abspath(arguments.zentik)
    if not os.access(zentik, os.X_OK):
        print(f"check_examples: {zentik} is not an executable", file=sys.stderr)
        return 2

    findings = Findings()
    for doc in arguments.docs:
        path = doc if os.path.exists(doc) else os.path.join(source, doc)
        name = os.path.relpath(os.path.abspath(path), source)
        if name.startswith(".."):
            name = doc
        for block in doc_blocks(path, name):
            check_block(block, source, zentik, arguments.timeout, findings)

    print(f"check_examples: {findings.commands_run} command{'s' if findings.commands_run != 1 else ''} run,"
          f" {findings.outputs_compared} output{'s' if findings.outputs_compared != 1 else ''} compared,"
          f" {len(findings.not_run)} block{'s' if len(findings.not_run) != 1 else ''} not run"
          + (":" if findings.not_run else ""))
    for reason in findings.not_run:
        print(f"  {reason}")
    if findings.failures:
        print(f"check_examples: {len(findings.failures)} failure{'s' if len(findings.failures) != 1 else ''}:")
        for failure in findings.failures:
            print(f"  {failure.splitlines()[0]}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

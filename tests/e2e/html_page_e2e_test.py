#!/usr/bin/env python3
"""The page of `zentik --html` as a browser takes it: Debian's Chromium, headless.

Usage: html_page_e2e_test.py --zentik BUILT_BINARY --source TOP_OF_SOURCES
                             [--save-screenshot PNG]

Three cases, each on a scratch folder of its own:
  example   the page of examples/ prints to an A4 PDF and to a screenshot, holds
            nothing that runs or loads, and its figures read as the text result's;
  hostile   markup, "&", quotes and control bytes from zentik.cfg and the log show
            as text (control bytes as their CP437 glyphs) and add no element: the
            page's elements are those of the same files with plain letters instead;
  large     a log of 100,000 calls gives a small page that says how many calls and
            numbers it leaves out, and the run's peak memory does not grow with the log;
  labels    both examples and a log of 501 calls to 100 numbers from March to October:
            the log's date format, each month's label ("03/1992", "10/1992", the months
            of --par-mois --csv), the notes of what is left out (none, or the one call
            past the 500), and every bar's width.
--save-screenshot keeps the example's screenshot (the README's doc/zentik-html.png).

The browser is `chromium` (or chromium-browser) on PATH, or the one ZENTIK_CHROMIUM
names; without one the test is skipped (status 77).
"""

import argparse
import calendar
import html.parser
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
# The stamp of the example's files, as check_examples.py gives them: the page says
# "le 5/3/1992 à 9:05" under TZ=UTC on every machine.
EXAMPLES_STAMP = calendar.timegm((1992, 3, 5, 9, 5, 0))
# A browser or a run of zentik still going after this long has hung.
TIMEOUT_SECONDS = 120
# The window of the screenshot: the whole example page at a readable size.
WINDOW = (1000, 1400)
# A4 in PostScript points, and how far Chromium's rounding may take a page from it.
A4_POINTS = (595.28, 841.89)
A4_TOLERANCE = 2.0
# The page of the large log keeps 500 calls and 100 numbers; under this it stays small.
LARGE_PAGE_LIMIT = 300 * 1024
PAGE_CALLS = 500
PAGE_NUMBERS = 100
# What twice the calls may add to the peak memory of a run: nothing is kept per call. (How
# much a run takes in all is the benchmark's to measure: a build with the sanitizers
# takes three times as much.) A run's peak moves by up to some 300 KiB on a busy machine
# (the pages of the libraries it maps), so each is the median of a few runs.
RSS_RUNS = 5
RSS_GROWTH_LIMIT_KIB = 512
TIME = "/usr/bin/time"

# Every element the page may have, with the attributes each may carry (tbody is the
# parser's, in every table): nothing that runs, nothing that loads.
ALLOWED_ATTRIBUTES = {
    "html": {"lang"}, "head": set(), "meta": {"charset", "name", "content"}, "title": set(),
    "style": set(), "body": set(), "h1": set(), "h2": set(), "p": {"class"}, "code": set(),
    "dl": set(), "dt": set(), "dd": set(), "table": {"class"}, "tbody": set(),
    "tr": {"class"}, "th": {"class"}, "td": {"class"}, "span": {"style"}, "abbr": {"title"},
    "ul": {"class"}, "li": set(),
}
VOID_ELEMENTS = {"meta", "br", "hr", "img", "input", "link", "base", "col", "embed", "source", "wbr"}

# The figures of the page, by their labels, and what the text result calls each: the
# page's label, then a pattern of the text result whose group is the value.
FIGURES = [
    ("Nombre de lignes lues", r"Nombre de lignes lues:\s*(\d+)"),
    ("Durée totale on line", r"Durée totale on line:\s*([\d:]+)"),
    ("Nombre de communications", r"Nombre de COMMUNICATIONS:\s*(\d+)"),
    ("dont \u201cnormales\u201d", r'dont\s+"normales":\s*(\d+)'),
    ("dont \u201cdouble durée\u201d", r'"double durée":\s*(\d+)'),
    ("Unités zonales", r"UNITES zonales:\s*(\d+)"),
    ("Unités interzonales A", r"Interzonales A:\s*(\d+)"),
    ("Unités interzonales B", r"Interzonales B:\s*(\d+)"),
    ("Note ZRK hors taxes (frs)", r"Note ZRK:\s*(\d+) frs \("),
    ("Note ZRK TVA comprise (frs)", r"Note ZRK:\s*\d+ frs \((\d+) frs TVA"),
]

# Characters that no text of the page may hold raw: the C0 controls but the line feed
# and the tab of the markup, and DEL.
RAW_CONTROL = re.compile("[\x00-\x08\x0b-\x1f\x7f]")


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


# ---- The page as a tree ----

class Element:
    def __init__(self, tag, attributes, parent):
        self.tag = tag
        self.attributes = dict(attributes)
        self.parent = parent
        self.children = []

    def text(self):
        return "".join(child if isinstance(child, str) else child.text() for child in self.children)

    def walk(self):
        yield self
        for child in self.children:
            if isinstance(child, Element):
                yield from child.walk()

    def find_all(self, tag, class_name=None):
        return [element for element in self.walk() if element.tag == tag and
                (class_name is None or class_name in element.attributes.get("class", "").split())]


class TreeBuilder(html.parser.HTMLParser):
    """The DOM that Chromium serialises (every element closed), as a tree of Elements."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Element("#document", {}, None)
        self.current = self.root

    def handle_starttag(self, tag, attrs):
        element = Element(tag, attrs, self.current)
        self.current.children.append(element)
        if tag not in VOID_ELEMENTS:
            self.current = element

    def handle_startendtag(self, tag, attrs):
        self.current.children.append(Element(tag, attrs, self.current))

    def handle_endtag(self, tag):
        element = self.current
        while element is not self.root and element.tag != tag:
            element = element.parent
        if element is not self.root:
            self.current = element.parent

    def handle_data(self, data):
        self.current.children.append(data)


def parse_dom(text):
    builder = TreeBuilder()
    builder.feed(text)
    builder.close()
    return builder.root


def cells(row):
    return [cell.text() for cell in row.children if isinstance(cell, Element) and cell.tag in ("td", "th")]


def table_after(root, title):
    """The table that follows the h2 `title`."""
    seen = False
    for element in root.walk():
        if element.tag == "h2":
            seen = element.text() == title
        elif element.tag == "table" and seen:
            return element
    raise Failure(f"the page has no table under a heading {title!r}")


def data_rows(table):
    """The rows of `table` without its head (the row of th) and its total."""
    return [row for row in table.find_all("tr")
            if row.find_all("td") and "total" not in row.attributes.get("class", "")]


def element_outline(root):
    """Every element in document order, with its attribute names: what text from a file
    must never change."""
    return [(element.tag, tuple(sorted(element.attributes))) for element in root.walk() if element is not root]


# ---- Running zentik and the browser ----

def clean_environment(home):
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8", "TZ": "UTC"}


def run_zentik(arguments, folder, *options):
    """Runs zentik in `folder`, standard output to a file (not a terminal); its bytes."""
    output_path = folder + ".out"
    status, error = run_to_file([arguments.zentik, *options], folder, output_path, arguments.home)
    with open(output_path, "rb") as output:
        data = output.read()
    expect(status == 0, f"`zentik {' '.join(options)}` in {folder} ended with status {status}: {error.strip()}")
    return data


def run_to_file(argv, folder, output_path, home):
    """Runs `argv` in `folder`, standard output to `output_path`: its status and its
    standard error."""
    with open(output_path, "wb") as output:
        try:
            finished = subprocess.run(argv, cwd=folder, env=clean_environment(home), stdin=subprocess.DEVNULL,
                                      stdout=output, stderr=subprocess.PIPE, timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure(f"`{' '.join(argv)}` still runs after {TIMEOUT_SECONDS} s: it hung")
    return finished.returncode, finished.stderr.decode("utf-8", "replace")


def peak_memory_kib(arguments, folder, output_path):
    """`zentik --html` in `folder` under GNU time: the median of the peak resident memory
    of RSS_RUNS runs, in KiB, or None without /usr/bin/time. (A child of this script would
    count the script's own memory, which it had until its exec; time starts zentik from
    a small process.)"""
    if not os.access(TIME, os.X_OK):
        return None
    measure_path = output_path + ".rss"
    peaks = []
    for _ in range(RSS_RUNS):
        status, error = run_to_file([TIME, "-f", "%M", "-o", measure_path, arguments.zentik, "--html"], folder,
                                    output_path, arguments.home)
        expect(status == 0, f"`zentik --html` in {folder} ended with status {status}: {error.strip()}")
        with open(measure_path) as measure:
            peaks.append(int(measure.read().split()[-1]))
    return sorted(peaks)[len(peaks) // 2]


def live_group_members(group):
    """The processes of the process group `group` that still run (zombies left out)."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if int(fields[2]) == group and fields[0] != "Z":
            members.append(int(entry))
    return members


def end_process_group(group):
    """Kills what is left of the process group `group` and waits until none of it runs."""
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while live_group_members(group):
        try:
            os.killpg(group, signal.SIGKILL)
        except ProcessLookupError:
            return
        expect(time.monotonic() < deadline, f"processes of Chromium's group {group} outlive SIGKILL")
        time.sleep(0.01)


def find_chromium():
    named = os.environ.get("ZENTIK_CHROMIUM")
    if named:
        return shutil.which(named)
    return shutil.which("chromium") or shutil.which("chromium-browser")


def run_chromium(arguments, page_path, *options):
    """Chromium, headless, on the file `page_path`, in a profile of its own that is
    removed afterwards; its standard output."""
    with tempfile.TemporaryDirectory(prefix="zentik-chromium-") as profile:
        argv = [arguments.chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                f"--user-data-dir={profile}"]
        # Chromium's sandbox refuses to start as root; nowhere else is it left out.
        if os.geteuid() == 0:
            argv.append("--no-sandbox")
        argv += [*options, "file://" + os.path.abspath(page_path)]
        environment = clean_environment(profile)
        environment.update({"XDG_CONFIG_HOME": os.path.join(profile, "config"),
                            "XDG_CACHE_HOME": os.path.join(profile, "cache")})
        process = subprocess.Popen(argv, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, start_new_session=True)
        try:
            output, error = process.communicate(timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.communicate()
            raise Failure(f"Chromium ({' '.join(options)}) still runs after {TIMEOUT_SECONDS} s: it hung")
        finally:
            # What the browser started beside itself ends with it, before its profile goes.
            end_process_group(process.pid)
    last_lines = "\n".join(error.decode("utf-8", "replace").splitlines()[-5:])
    expect(process.returncode == 0, f"Chromium ({' '.join(options)}) ended with status {process.returncode}:\n"
                                    f"{last_lines}")
    return output, last_lines


def browser_dom(arguments, page_path):
    """The page as the browser parsed it: the tree of its DOM."""
    output, error = run_chromium(arguments, page_path, "--dump-dom")
    text = output.decode("utf-8")
    expect("<body" in text, f"Chromium's --dump-dom of {page_path} gave no page body:\n{text[:300]}\n{error}")
    return parse_dom(text)


def write_page(arguments, folder):
    """`zentik --html` in `folder`, written to FOLDER.html beside it: its path and bytes."""
    page = run_zentik(arguments, folder, "--html")
    page_path = folder + ".html"
    with open(page_path, "wb") as out:
        out.write(page)
    return page_path, page


# ---- What the page must hold ----

def text_result_figures(text):
    figures = {}
    for label, pattern in FIGURES:
        found = re.search(pattern, text)
        expect(found, f"the text result has no figure for {label!r} (pattern {pattern!r}):\n{text}")
        figures[label] = found.group(1)
    return figures


def page_figures(root):
    tables = root.find_all("table", "figures")
    expect(len(tables) == 1, f"the page has {len(tables)} tables of class figures, not 1")
    figures = {}
    for row in tables[0].find_all("tr"):
        row_cells = cells(row)
        expect(len(row_cells) == 2, f"a row of the figures has {len(row_cells)} cells, not 2: {row_cells}")
        figures[row_cells[0]] = row_cells[1]
    return figures


def check_figures_match_text_result(arguments, folder, root):
    """The page's figures are those that the text result of the same folder writes: the
    page's figures, and that text."""
    text = run_zentik(arguments, folder).decode("utf-8")
    expected = text_result_figures(text)
    got = page_figures(root)
    expect(list(got) == [label for label, _ in FIGURES],
           f"the figures of the page are {list(got)}, not {[label for label, _ in FIGURES]}")
    wrong = [f"  {label}: page {got[label]!r}, text result {value!r}"
             for label, value in expected.items() if got[label] != value]
    expect(not wrong, "the page's figures differ from the text result's:\n" + "\n".join(wrong))
    return got, text


def check_nothing_runs_or_loads(root, page):
    """Only the page's own elements and attributes, no handler, no outside resource."""
    for element in root.walk():
        if element is root:
            continue
        expect(element.tag in ALLOWED_ATTRIBUTES, f"the page has a <{element.tag}> element")
        extra = set(element.attributes) - ALLOWED_ATTRIBUTES[element.tag]
        expect(not extra, f"a <{element.tag}> of the page carries the attributes {sorted(extra)}")
    styles = "".join(style.text() for style in root.find_all("style"))
    for loading in ("url(", "@import", "@font-face"):
        expect(loading not in styles, f"the page's styles load something: they hold {loading!r}")
    html_element = root.find_all("html")
    expect(html_element and html_element[0].attributes.get("lang") == "fr", "the page's <html> has no lang=\"fr\"")
    expect(page.startswith(b"<!DOCTYPE html>\n"), f"the page does not begin with <!DOCTYPE html>: {page[:40]!r}")
    expect(b'<meta charset="utf-8">' in page, "the page does not say it is UTF-8")
    try:
        page.decode("utf-8")
    except UnicodeDecodeError as error:
        raise Failure(f"the page is not UTF-8: {error}")


def png_size(path):
    with open(path, "rb") as png:
        head = png.read(24)
    expect(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", f"{path} is not a PNG: {head[:16]!r}")
    return struct.unpack(">II", head[16:24])


def check_pdf(path):
    """A PDF of one page or more, each of them A4 (which the print styles ask for:
    Chromium's own paper is Letter). Chromium writes its page objects uncompressed."""
    expect(os.path.exists(path), f"Chromium wrote no PDF at {path}")
    with open(path, "rb") as pdf:
        data = pdf.read()
    expect(data.startswith(b"%PDF-"), f"{path} does not begin with %PDF-: {data[:16]!r}")
    pages = re.findall(rb"/Type\s*/Page(?![A-Za-z])", data)
    expect(len(pages) >= 1, f"the PDF has no page ({len(data)} bytes)")
    boxes = [tuple(float(value) for value in box)
             for box in re.findall(rb"/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\]", data)]
    expect(boxes, "the PDF names no page size (MediaBox)")
    for box in boxes:
        width, height = box[2] - box[0], box[3] - box[1]
        expect(abs(width - A4_POINTS[0]) <= A4_TOLERANCE and abs(height - A4_POINTS[1]) <= A4_TOLERANCE,
               f"a page of the PDF is {width:.1f} x {height:.1f} points, not A4 "
               f"({A4_POINTS[0]} x {A4_POINTS[1]}): the print styles' @page size is not taken")
    return len(pages)


def bar_width(cost, dearest):
    """The style of the bar of a row that costs `cost` where the dearest costs `dearest`:
    its share in tenths of a percent, cut, and never less than a sliver."""
    tenths = max(cost * 1000 // dearest, 1)
    return f"width:{tenths // 10}.{tenths % 10}%"


def check_bars(table, title):
    """A bar in the last cell of each row that costs something, and none where nothing;
    each as wide as its share of the dearest row's cost, the dearest's the whole cell."""
    rows = []
    for row in data_rows(table):
        row_cells = [cell for cell in row.children if isinstance(cell, Element) and cell.tag == "td"]
        rows.append((cells(row)[0], int(row_cells[-3].text()), row_cells[-1].find_all("span")))
    expect(rows, f"{title!r} has no row")
    dearest = max(cost for _, cost, _ in rows)
    for label, cost, bars in rows:
        expect(bool(bars) == (cost > 0), f"the row {label!r} of {title!r} (cost {cost}) has {len(bars)} bars")
        if not bars:
            continue
        expect(len(bars) == 1, f"the row {label!r} of {title!r} has {len(bars)} bars")
        style = bars[0].attributes.get("style", "")
        wanted = bar_width(cost, dearest)
        expect(style == wanted, f"the bar of {label!r} in {title!r} (cost {cost}, the dearest {dearest}) has the "
                                f"style {style!r}, not {wanted!r}")
    if dearest > 0:
        expect(any(cost == dearest and bars[0].attributes.get("style") == "width:100.0%"
                   for _, cost, bars in rows if bars),
               f"no bar of {title!r} is the whole width (width:100.0%)")


def pdf_text(pdf_path):
    """The text of a PDF as pdftotext reads it, its blanks and line ends made single
    blanks."""
    pdftotext = shutil.which("pdftotext")
    expect(pdftotext, "no pdftotext (Debian package poppler-utils): scripts/install-deps.sh installs it")
    finished = subprocess.run([pdftotext, "-enc", "UTF-8", pdf_path, "-"], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=TIMEOUT_SECONDS)
    expect(finished.returncode == 0, f"pdftotext {pdf_path} ended with status {finished.returncode}")
    return " ".join(finished.stdout.decode("utf-8").split())


# Added to a copy of a page, this measures it once it is laid out: the width of its
# window, that of its document, and the elements that reach beyond the window.
WIDTH_PROBE = """<script>
const width = document.documentElement.clientWidth;
const wide = [];
for (const element of document.body.querySelectorAll("*")) {
  const box = element.getBoundingClientRect();
  if (box.right > width + 0.5) wide.push(element.tagName.toLowerCase() + " to " + Math.round(box.right));
}
const probe = document.createElement("pre");
probe.textContent = JSON.stringify({width: width, document: document.documentElement.scrollWidth, wide: wide});
document.body.appendChild(probe);
</script>
"""


def check_within_width(arguments, page_path, page, width):
    """No element of the page reaches beyond a window `width` pixels wide: the page has
    no horizontal scroll bar there."""
    probed_path = page_path[:-len(".html")] + "-probed.html"
    expect(page.endswith(b"</body>\n</html>\n"), f"the page does not end with </body></html>: {page[-40:]!r}")
    with open(probed_path, "wb") as out:
        out.write(page[:-len(b"</body>\n</html>\n")] + WIDTH_PROBE.encode() + b"</body>\n</html>\n")
    output, error = run_chromium(arguments, probed_path, "--hide-scrollbars", f"--window-size={width},1000",
                                 "--dump-dom")
    probes = parse_dom(output.decode("utf-8")).find_all("pre")
    expect(probes, f"the page's measure did not run in Chromium:\n{error}")
    measure = json.loads(probes[-1].text())
    expect(measure["width"] == width, f"Chromium laid the page out {measure['width']} pixels wide, not {width}")
    expect(not measure["wide"] and measure["document"] <= width,
           f"at {width} pixels the page is {measure['document']} wide; elements beyond the window: "
           f"{measure['wide'][:10]}")


# ---- The cases ----

def copy_examples(arguments, work):
    folder = os.path.join(work, "examples")
    shutil.copytree(os.path.join(arguments.source, "examples"), folder)
    for directory, _, names in os.walk(folder):
        for name in names:
            os.utime(os.path.join(directory, name), (EXAMPLES_STAMP, EXAMPLES_STAMP))
    return folder


def case_example(arguments, work):
    folder = copy_examples(arguments, work)
    page_path, page = write_page(arguments, folder)

    pdf_path = os.path.join(work, "example.pdf")
    run_chromium(arguments, page_path, "--no-pdf-header-footer", f"--print-to-pdf={pdf_path}")
    pages = check_pdf(pdf_path)

    png_path = os.path.join(work, "example.png")
    run_chromium(arguments, page_path, "--hide-scrollbars", f"--window-size={WINDOW[0]},{WINDOW[1]}",
                 f"--screenshot={png_path}")
    expect(os.path.exists(png_path), f"Chromium wrote no screenshot at {png_path}")
    size = png_size(png_path)
    expect(size == WINDOW, f"the screenshot is {size[0]} x {size[1]}, not the window's {WINDOW[0]} x {WINDOW[1]}")
    if arguments.save_screenshot:
        shutil.copyfile(png_path, arguments.save_screenshot)

    root = browser_dom(arguments, page_path)
    check_nothing_runs_or_loads(root, page)
    figures, text = check_figures_match_text_result(arguments, folder, root)
    stamp = re.search(r"ZENTIK\.CFG: (le \S+ à \S+)", text)
    expect(stamp, "the text result gives no stamp of zentik.cfg")
    configuration = dict(zip((term.text() for term in root.find_all("dt")),
                             (value.text() for value in root.find_all("dd"))))
    shown = configuration.get("Dernière modification du fichier ZENTIK.CFG")
    expect(shown == stamp.group(1), f"the page gives the stamp of zentik.cfg as {shown!r}, "
                                    f"the text result as {stamp.group(1)!r}")
    check_bars(table_after(root, "Par mois"), "Par mois")
    check_bars(table_after(root, "Par numéro, le plus cher d'abord"), "Par numéro")
    return (f"{pages}-page A4 PDF, {size[0]}x{size[1]} screenshot, "
            f"{figures['Nombre de communications']} calls and {figures['Note ZRK TVA comprise (frs)']} frs "
            f"as in the text result")


# Bytes of zentik.cfg and the log that mean something to HTML or to a terminal; the
# plain twin of the files has an "x" for each of them.
HOSTILE_BYTES = b"<>&\"'!-;\x01\x07\x1b\x7f\x82\x9c"
PLAIN_TWIN = bytes.maketrans(HOSTILE_BYTES, b"x" * len(HOSTILE_BYTES))
LOG_NAME = b'<script>&"\x07x.LOG'


def hostile_files():
    """zentik.cfg and its log, as (file name, bytes). The log path, the prefix and the
    zones come from zentik.cfg; the time, the date and the duration of two calls to
    numbers that are never charged (whose fields are taken as written) from the log. One
    charged call beside them gives the page its bars."""
    config = [
        b"* zentik.cfg whose texts are markup",
        b"C:" + LOG_NAME,
        b"0<b",
        b"0.73",
        b"18.6",
        b"JJ/MM/AA",
        b"01/03/92",
        b"31/05/92",
        b"0<b 03 015 <i> &\"\x07",
    ]
    log = [
        b"09:14:02  03/03/92  Qmodem 4.3 started",
        b"10:00:00  03/03/92  Connected With CONNECT 2400/ARQ",
        b"10:00:00  03/03/92  Number dialed   : 45 67 89 12",
        b"10:10:00  03/03/92  Elapsed Online 00:10:00",
        # Columns 1-8, 11-18 and 36-43: "<script>", 1"&03•92 and "</table>".
        b"<script>  1\"&03\x0792  Connected With CONNECT 2400/ARQ",
        b"<b>&\"\x07\x1b\x7f  1\"&03\x0792  Number dialed   : 0 78 <i>12&34\"56\x07",
        b"16:30:00  04/03/92  Elapsed Online </table>",
        # An entity written out, a comment's start, and control bytes as the duration.
        b"&lt;<!--  2>'03\x1b92  Connected With CONNECT 2400/ARQ",
        b"17:00:00  05/03/92  Number dialed   : 00 44 71 123 4567",
        b"17:05:00  05/03/92  Elapsed Online \x01\x07\x1b\x7f\x82\x9c<>",
    ]
    return [(b"zentik.cfg", b"".join(line + b"\r\n" for line in config)),
            (LOG_NAME, b"".join(line + b"\r\n" for line in log))]


# What the page must show of them, as the browser's text: CP437 glyphs for the bytes.
HOSTILE_TEXTS = [
    ("the log path of zentik.cfg", 'C:<script>&"\u2022x.LOG'),
    ("the prefix", "0<b"),
    ("the zones", '03 015 <i> &"\u2022'),
    ("a start time", "<script>"),
    ("a date as the log writes it", '1"&03\u202292'),
    ("a duration", "</table>"),
    ("a start time with an entity and a comment's start", "&lt;<!--"),
    ("another date", "2>'03\u219092"),
    ("control bytes and CP437 letters", "\u263a\u2022\u2190\u2302\u00e9\u00a3<>"),
]


def write_files(folder, files, translation=None):
    os.makedirs(folder)
    for name, data in files:
        if translation:
            name, data = name.translate(translation), data.translate(translation)
        with open(os.path.join(os.fsencode(folder), name), "wb") as out:
            out.write(data)


def case_hostile(arguments, work):
    folder = os.path.join(work, "hostile")
    write_files(folder, hostile_files())
    page_path, page = write_page(arguments, folder)
    twin_folder = os.path.join(work, "plain")
    write_files(twin_folder, hostile_files(), PLAIN_TWIN)
    twin_path, _ = write_page(arguments, twin_folder)

    found = RAW_CONTROL.search(page.decode("utf-8", "replace"))
    if found:
        raise Failure(f"the page holds the raw control byte {found.group()!r} at offset {found.start()}")
    root = browser_dom(arguments, page_path)
    expect(not root.find_all("script"), "the browser found a <script> element in the page")
    check_nothing_runs_or_loads(root, page)
    body = root.find_all("body")[0].text()
    missing = [f"  {what}: {text!r}" for what, text in HOSTILE_TEXTS if text not in body]
    expect(not missing, "the page does not show as text:\n" + "\n".join(missing) + f"\nits text:\n{body}")
    found = RAW_CONTROL.search(root.text())
    if found:
        raise Failure(f"the browser's text of the page holds the raw control character {found.group()!r}")

    outline, twin_outline = element_outline(root), element_outline(browser_dom(arguments, twin_path))
    if outline != twin_outline:
        shorter = min(len(outline), len(twin_outline))
        at = next((i for i in range(shorter) if outline[i] != twin_outline[i]), shorter)
        raise Failure(f"the page's elements differ from those of its plain twin at element {at}: "
                      f"{outline[at:at + 3]} instead of {twin_outline[at:at + 3]} "
                      f"({len(outline)} elements against {len(twin_outline)})")
    check_figures_match_text_result(arguments, folder, root)
    return f"{len(HOSTILE_TEXTS)} texts shown as written, {len(outline)} elements as in the plain twin"


def write_large_log(path, calls):
    """A log of `calls` calls, each to a number of its own: the first 200 before the
    period (01/03/92 to 31/05/92), the last 100 after it, every 50th to a free 078
    number; the rest at every hour of the day in March to May. The number of calls in the
    period."""
    in_period = 0
    with open(path, "w", newline="", encoding="ascii") as log:
        for call in range(calls):
            if call < 200:
                date = "28/02/92"
            elif call >= calls - 100:
                date = "01/06/92"
            else:
                date = f"{1 + call % 28:02d}/{3 + call % 3:02d}/92"
                in_period += 1
            number = f"0 78 {call:06d}" if call % 50 == 0 else f"{10000000 + call:08d}"
            start = f"{call % 24:02d}:{call % 60:02d}:00"
            log.write(f"{start}  {date}  Connected With CONNECT 2400/ARQ\r\n"
                      f"{start}  {date}  Number dialed   : {number}\r\n"
                      f"{start}  {date}  Elapsed Online 00:{call % 7:02d}:{call % 60:02d}\r\n")
    return in_period


def case_large(arguments, work):
    config = open(os.path.join(arguments.source, "examples", "zentik.cfg"), "rb").read()
    folders, in_period = {}, {}
    for calls in (50_000, 100_000):
        folder = folders[calls] = os.path.join(work, f"calls-{calls}")
        os.makedirs(folder)
        with open(os.path.join(folder, "zentik.cfg"), "wb") as out:
            out.write(config)
        in_period[calls] = write_large_log(os.path.join(folder, "QMODEM.LOG"), calls)

    folder = folders[100_000]
    page_path, page = write_page(arguments, folder)
    expect(len(page) < LARGE_PAGE_LIMIT, f"the page of 100,000 calls is {len(page)} bytes, "
                                         f"not under {LARGE_PAGE_LIMIT}")
    peaks = {calls: peak_memory_kib(arguments, folders[calls], os.path.join(work, f"measured-{calls}.html"))
             for calls in folders}
    if peaks[100_000] is None:
        memory = f"peak memory not measured: no {TIME}"
    else:
        expect(peaks[100_000] - peaks[50_000] < RSS_GROWTH_LIMIT_KIB,
               f"the peak memory of a run grows with its log: {peaks[50_000]} KiB for 50,000 calls, "
               f"{peaks[100_000]} KiB for 100,000 (at most {RSS_GROWTH_LIMIT_KIB} KiB more)")
        memory = f"peak memory {peaks[50_000]} KiB at 50,000 calls and {peaks[100_000]} KiB at 100,000"

    root = browser_dom(arguments, page_path)
    check_figures_match_text_result(arguments, folder, root)
    notes = [note.text() for note in root.find_all("p", "note")]

    calls_table = table_after(root, "Communications")
    listed = len(data_rows(calls_table))
    expect(listed == PAGE_CALLS, f"the page lists {listed} calls, not {PAGE_CALLS}")
    left_out = in_period[100_000] - PAGE_CALLS
    note = f"{left_out} communications ne sont pas listées ici : zentik --csv les donne toutes."
    expect(note in notes, f"the page does not say {note!r}; its notes: {notes}")

    # The numbers: as many rows as --par-numero --csv gives (less its head and total).
    csv_rows = run_zentik(arguments, folder, "--par-numero", "--csv").decode("utf-8").splitlines()
    number_rows = len(csv_rows) - 2
    numbers_table = table_after(root, "Par numéro, le plus cher d'abord")
    listed_numbers = len(data_rows(numbers_table))
    expect(listed_numbers == PAGE_NUMBERS, f"the page lists {listed_numbers} numbers, not {PAGE_NUMBERS}")
    note = (f"{number_rows - PAGE_NUMBERS} autres lignes ne sont pas listées ici : "
            f"zentik --par-numero les donne toutes.")
    expect(note in notes, f"the page does not say {note!r}; its notes: {notes}")
    return f"{len(page)} bytes, {left_out} calls and {number_rows - PAGE_NUMBERS} numbers said left out, {memory}"


def write_labels_folder(arguments, folder):
    """The example's zentik.cfg for March to December 1992 and a log of 501 calls, one past
    the page's 500, to exactly as many numbers as the page lists (100), from March to
    October, of 1 to 13 minutes each, so that the bars of the numbers and the months vary."""
    os.makedirs(folder)
    with open(os.path.join(arguments.source, "examples", "zentik.cfg"), "rb") as example:
        config = example.read()
    expect(b"\r\n31/05/92\r\n" in config, "the example's end date is not where it was")
    with open(os.path.join(folder, "zentik.cfg"), "wb") as out:
        out.write(config.replace(b"\r\n31/05/92\r\n", b"\r\n31/12/92\r\n"))
    with open(os.path.join(folder, "QMODEM.LOG"), "w", newline="", encoding="ascii") as log:
        for call in range(PAGE_CALLS + 1):
            date = f"{1 + call // 8 % 28:02d}/{3 + call % 8:02d}/92"
            minutes = 1 + call % 13
            log.write(f"10:00:00  {date}  Connected With CONNECT 2400/ARQ\r\n"
                      f"10:00:00  {date}  Number dialed   : {45000000 + call % PAGE_NUMBERS}\r\n"
                      f"10:{minutes:02d}:00  {date}  Elapsed Online 00:{minutes:02d}:00\r\n")


# The pages of the labels case: where their files are, the date format the page names,
# months whose labels it must show, and its notes.
LABELED_PAGES = [
    ("the example", "examples", "JJ/MM/AA", ["03/1992", "04/1992"], []),
    ("the month-first example", os.path.join("examples", "month-first"), "MM/JJ/AA", ["04/1992", "06/1992"], []),
    ("501 calls to 100 numbers", "labels", "JJ/MM/AA", ["03/1992", "09/1992", "10/1992"],
     ["1 communication n'est pas listée ici : zentik --csv les donne toutes."]),
]


def csv_month_labels(arguments, folder):
    """The months of `zentik --par-mois --csv` in `folder` as the page labels them:
    "1992-10" is "10/1992"."""
    rows = run_zentik(arguments, folder, "--par-mois", "--csv").decode("utf-8").splitlines()[1:-1]
    labels = []
    for row in rows:
        month = row.split(";")[0]
        expect(re.fullmatch(r"\d{4}-\d{2}", month), f"--par-mois --csv in {folder} has the month {month!r}")
        labels.append(f"{month[5:]}/{month[:4]}")
    return labels


def case_labels(arguments, work):
    copy_examples(arguments, work)
    write_labels_folder(arguments, os.path.join(work, "labels"))
    for what, place, date_format, required_months, notes in LABELED_PAGES:
        folder = os.path.join(work, place)
        page_path, _ = write_page(arguments, folder)
        root = browser_dom(arguments, page_path)
        configuration = dict(zip((term.text() for term in root.find_all("dt")),
                                 (value.text() for value in root.find_all("dd"))))
        shown = configuration.get("Format de la date dans le \u201cLOG\u201d")
        expect(shown == date_format, f"{what}: the page gives the log's date format as {shown!r}, not {date_format!r}")
        month_table = table_after(root, "Par mois")
        labels = [cells(row)[0] for row in data_rows(month_table)]
        months = csv_month_labels(arguments, folder)
        expect(labels == months, f"{what}: the months of the page are {labels}, not those of --par-mois, {months}")
        missing = [month for month in required_months if month not in labels]
        expect(not missing, f"{what}: the page has no month {missing}: its months are {labels}")
        shown_notes = [note.text() for note in root.find_all("p", "note")]
        expect(shown_notes == notes, f"{what}: the page's notes are {shown_notes}, not {notes}")
        check_bars(month_table, f"{what}, Par mois")
        check_bars(table_after(root, "Par numéro, le plus cher d'abord"), f"{what}, Par numéro")
    listed = len(data_rows(table_after(root, "Communications")))
    expect(listed == PAGE_CALLS, f"the page of {PAGE_CALLS + 1} calls lists {listed}, not {PAGE_CALLS}")
    numbers = len(data_rows(table_after(root, "Par numéro, le plus cher d'abord")))
    expect(numbers == PAGE_NUMBERS, f"the page of {PAGE_NUMBERS} numbers lists {numbers}, not all of them")
    return f"{len(LABELED_PAGES)} pages: their date formats, months, notes and bars"


# A name of 60 characters, which no column of the page may cut, and the day the page is
# made on, fixed by faketime.
LONG_NAME = "Serveur télématique de la maison des associations de Pézenas"
MADE_ON = ("2027-01-04 10:00:00", "Page établie le 04/01/2027.")
NARROW_WINDOW = 800


def write_dated_page(arguments, folder, *options):
    """`zentik --html` in `folder` on the day MADE_ON, written to FOLDER.html: its path
    and bytes."""
    faketime = shutil.which("faketime")
    expect(faketime, "no faketime (Debian package faketime): scripts/install-deps.sh installs it")
    page_path = folder + ".html"
    environment = clean_environment(arguments.home)
    # A build with the sanitizers wants its runtime first; faketime's library is preloaded.
    environment["ASAN_OPTIONS"] = "verify_asan_link_order=0"
    with open(page_path, "wb") as output:
        finished = subprocess.run([faketime, MADE_ON[0], arguments.zentik, "--html", *options], cwd=folder,
                                  env=environment, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.PIPE,
                                  timeout=TIMEOUT_SECONDS)
    expect(finished.returncode == 0, f"`zentik --html {' '.join(options)}` in {folder} ended with status "
                                     f"{finished.returncode}: {finished.stderr.decode('utf-8', 'replace').strip()}")
    with open(page_path, "rb") as page:
        return page_path, page.read()


def column(table, header):
    """The cells of the column of `table` headed `header`, row by row."""
    headers = [cell.text() for cell in table.find_all("th")]
    expect(header in headers, f"a table has no column {header!r}: its headers are {headers}")
    at = headers.index(header)
    return [cells(row)[at] for row in data_rows(table)]


def body_text(root):
    """The text a reader sees: the body's, without the styles."""
    bodies = root.find_all("body")
    expect(len(bodies) == 1, f"the page has {len(bodies)} bodies")
    return bodies[0].text()


def case_reads_right(arguments, work):
    folder = copy_examples(arguments, work)
    names_path = os.path.join(folder, "repertoire.noms")
    with open(names_path, "rb") as names:
        listed = names.read()
    line = b"45 67 89 12       Minitel du quartier\r\n"
    expect(line in listed, "the example's names file no longer names 45 67 89 12")
    expect(len(LONG_NAME) == 60, f"the long name has {len(LONG_NAME)} characters, not 60")
    # One blank after the number, so that the line keeps within the file's 80 bytes.
    with open(names_path, "wb") as names:
        names.write(listed.replace(line, b"45 67 89 12 " + LONG_NAME.encode("utf-8") + b"\r\n"))
    page_path, page = write_dated_page(arguments, folder, "--noms", "repertoire.noms")

    pdf_path = os.path.join(work, "names.pdf")
    run_chromium(arguments, page_path, "--no-pdf-header-footer", f"--print-to-pdf={pdf_path}")
    check_pdf(pdf_path)
    printed = pdf_text(pdf_path)
    expect(LONG_NAME in printed, f"the A4 PDF does not hold the name {LONG_NAME!r} whole; its text:\n{printed}")
    check_within_width(arguments, page_path, page, NARROW_WINDOW)

    root = browser_dom(arguments, page_path)
    check_nothing_runs_or_loads(root, page)
    notes = [note.text() for note in root.find_all("li")]
    expect(not notes, f"the page has notes: {notes}")
    made = [line.text() for line in root.find_all("p", "made")]
    expect(made == [MADE_ON[1]], f"the page says {made} of the day it was made, not {MADE_ON[1]!r}")
    calls = table_after(root, "Communications")
    costs = dict(zip(column(calls, "Numéro"), column(calls, "Coût HT")))
    expect(costs.get("078123456") == "gratuit", f"the free call's cost reads {costs.get('078123456')!r}, "
                                                f"not 'gratuit'")
    names = dict(zip(column(calls, "Numéro"), column(calls, "Nom")))
    expect(names.get("45678912") == LONG_NAME, f"the calls to 45678912 are named {names.get('45678912')!r}")
    dates = column(calls, "Date")
    expect(dates[0] == "03/03/1992", f"the first call's date reads {dates[0]!r}, not '03/03/1992'")

    configuration = dict(zip((term.text() for term in root.find_all("dt")),
                             (value.text() for value in root.find_all("dd"))))
    french = [("Unité", "0,73 frs HT"), ("Tva", "18,60 %"), ("Date de début", "01/03/1992"),
              ("Date de fin", "31/05/1992"), ("Zones contiguës", "03 015 016")]
    wrong = [f"{label}: {configuration.get(label)!r}, not {value!r}" for label, value in french
             if configuration.get(label) != value]
    expect(not wrong, "the configuration's figures are not written as French readers write them: "
                      + "; ".join(wrong))
    seen = body_text(root)
    for pattern, what in ((r"\d\.\d", "a decimal point"), (r"\d{4}-\d{2}", "a date year first")):
        found = re.search(pattern, seen)
        expect(not found, f"the page writes {what}: ...{seen[max(found.start() - 30, 0):found.end() + 30]}..."
               if found else "")
    legends = [legend.text() for legend in root.find_all("p", "legend")]
    for short, meaning in (("Zon.", "unités zonales"), ("Int.A", "unités interzonales A"),
                           ("Int.B", "unités interzonales B"), ("HT", "hors taxes")):
        expect(legends and all(f"{short} : {meaning}" in legend for legend in legends),
               f"a legend of the page does not explain {short!r} as {meaning!r}: {legends}")

    # A period without a call: a sentence in place of the tables.
    config_path = os.path.join(folder, "zentik.cfg")
    with open(config_path, "rb") as config:
        settings = config.read()
    with open(config_path, "wb") as config:
        config.write(settings.replace(b"\r\n01/03/92\r\n31/05/92\r\n", b"\r\n01/01/91\r\n31/01/91\r\n"))
    empty_path, empty_page = write_dated_page(arguments, folder)
    empty = browser_dom(arguments, empty_path)
    notes = [note.text() for note in empty.find_all("p", "note")]
    wanted = "Aucune communication du 01/01/1991 au 31/01/1991."
    expect(notes == [wanted], f"the page of a period without calls says {notes}, not [{wanted!r}]")
    titles = [title.text() for title in empty.find_all("h2")]
    expect(titles == ["Configuration", "Analyse"], f"the page of a period without calls has the sections {titles}")
    tables = [table.attributes.get("class") for table in empty.find_all("table")]
    expect(tables == ["figures"], f"the page of a period without calls has the tables {tables}, not its figures alone")

    # A call without its end line: the run's notes, as standard error gives them, end the
    # page in "Remarques", each without its "zentik : ".
    with open(config_path, "wb") as config:
        config.write(settings)
    log_path = os.path.join(folder, "QMODEM.LOG")
    with open(log_path, "rb") as log:
        lines = log.read()
    end_line = b"09:29:10  03/03/92  Elapsed Online 00:14:10\r\n"
    expect(end_line in lines, "the example's log no longer ends its call of 03/03/92 where it did")
    with open(log_path, "wb") as log:
        log.write(lines.replace(end_line, b""))
    noted_path = folder + "-noted.html"
    status, error = run_to_file([arguments.zentik, "--html"], folder, noted_path, arguments.home)
    expect(status == 0, f"`zentik --html` on a log with a missing end line ended with status {status}: {error}")
    reported = [line.removeprefix("zentik : ") for line in error.splitlines()]
    expect(len(reported) == 1 and "ligne 7" in reported[0], f"the run's notes are {reported}")
    noted = browser_dom(arguments, noted_path)
    titles = [title.text() for title in noted.find_all("h2")]
    listed = [item.text() for item in noted.find_all("li")]
    expect(titles[-1] == "Remarques" and listed == reported,
           f"the page ends with {titles[-1]!r} and the notes {listed}, not 'Remarques' and {reported}")
    return (f"{len(LONG_NAME)}-character name whole on A4 and within {NARROW_WINDOW} pixels, 'gratuit', "
            f"French figures, {MADE_ON[1]!r}, {wanted!r}, and the run's note in 'Remarques'")


CASES = [
    ("example: PDF, screenshot, nothing that runs or loads, the text result's figures", case_example),
    ("hostile: markup and control bytes of the files shown as text, no element added", case_hostile),
    ("large: 100,000 calls, a small page that says what it leaves out, flat memory", case_large),
    ("labels: date formats, months, notes and bars of the page, at their edges", case_labels),
    ("reads right: long names, free calls, French figures, legends, the day made, an empty period, notes",
     case_reads_right),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zentik", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--save-screenshot")
    arguments = parser.parse_args()
    arguments.zentik = os.path.abspath(arguments.zentik)
    arguments.source = os.path.abspath(arguments.source)
    if arguments.save_screenshot:
        arguments.save_screenshot = os.path.abspath(arguments.save_screenshot)
    arguments.chromium = find_chromium()
    if not arguments.chromium:
        print("skipped: no Chromium (chromium on PATH, or ZENTIK_CHROMIUM): scripts/install-deps.sh installs it")
        return SKIPPED

    failed = 0
    for what, case in CASES:
        with tempfile.TemporaryDirectory(prefix="zentik-html-") as work:
            arguments.home = os.path.join(work, "home")
            os.makedirs(arguments.home)
            try:
                print(f"ok: {what}: {case(arguments, work)}")
            except Failure as failure:
                failed += 1
                print(f"FAILED: {what}:\n  " + str(failure).replace("\n", "\n  "))
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

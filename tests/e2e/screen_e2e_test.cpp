// The whole screen of the real program in a pseudo-terminal, on the bundled examples:
// every cell of the finished screen against a golden rendering, the order in which the
// full-screen frame is traced, the places of the configuration and result texts, and
// the fatal stops that clear the screen.
//
// The golden rendering is tests/e2e/golden/example_screen.txt: the ScreenDump() of the
// harness (characters, then foreground, background and blink grids). After a change of
// the screen that is meant, rewrite it and read the difference before committing:
//   ZENTIK_UPDATE_GOLDEN=1 build/tests/e2e_tests --gtest_filter='ScreenEndToEnd.*'
//
// Every run copies its fixture files into a fresh directory and stamps the copy of
// zentik.cfg 05/03/1992 09:05 local time, so the summary's first row is the same
// everywhere.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "harness/e2e_support.h"
#include "harness/terminal_harness.h"
#include "screen_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::AtThePrompt;
using e2e::CopyExample;
using e2e::Diagnosis;
using e2e::ExpectTerminalAsFound;
using e2e::kExamplesDir;
using e2e::kSourceDir;
using e2e::ReadBytes;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;
using e2e::ZentikIn;

// A text the screen shows from (column, row), UTF-8.
struct Placed {
  int column;
  int row;
  std::string text;
};

void ExpectPlaced(const TerminalHarness& h, const std::vector<Placed>& texts) {
  for (const Placed& placed : texts) {
    // The rest of the row from the column: the text must begin it (it is UTF-8, so
    // its byte length is no column count).
    const std::string shown = h.RowText(placed.row, placed.column, h.Columns());
    EXPECT_TRUE(shown.starts_with(placed.text)) << "at (" << placed.column << ", " << placed.row
                                                << ")\n  expected \"" << placed.text << "\"\n  shown    \""
                                                << shown << "\"";
  }
}

// A directory holding the bundled example of `exampleDir`, zentik.cfg stamped.
void FillWithExample(const ScratchDirectory& directory, const fs::path& exampleDir) {
  CopyExample(directory, exampleDir);
  directory.PinConfigStamp();
}

// Blanks runs collapsed to one, and none at either end.
std::string Collapsed(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == ' ' && (result.empty() || result.back() == ' ')) continue;
    result += c;
  }
  if (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

// The row between the outer borders with every box character made a blank.
std::string RowTextWithoutFrames(const TerminalHarness& h, int row) {
  std::string text;
  for (int column = 2; column < h.Columns(); ++column) {
    const char32_t c = h.Cell(column, row).character;
    const bool boxPiece = c >= U'\u2500' && c <= U'\u257F';
    text += boxPiece ? std::string(" ") : h.RowText(row, column, column);
  }
  return text;
}

// The indented lines that follow the line beginning with `heading` in EXPECTED.txt.
std::vector<std::string> ExpectedBlock(const std::string& expectedFile, const std::string& heading) {
  std::vector<std::string> block;
  std::size_t at = expectedFile.find("\n" + heading);
  if (at == std::string::npos) return block;
  at = expectedFile.find('\n', at + 1);
  while (at != std::string::npos && expectedFile.compare(at + 1, 4, "    ") == 0) {
    std::size_t end = expectedFile.find('\n', at + 1);
    block.push_back(Collapsed(expectedFile.substr(at + 1, end - at - 1)));
    at = end;
  }
  return block;
}

// The non-empty rows of `first` to `last`, frames left out, blanks collapsed.
std::vector<std::string> ShownBlock(const TerminalHarness& h, int first, int last) {
  std::vector<std::string> block;
  for (int row = first; row <= last; ++row) {
    std::string text = Collapsed(RowTextWithoutFrames(h, row));
    if (!text.empty()) block.push_back(text);
  }
  return block;
}

// ---- The finished screen ----

TEST(ScreenEndToEnd, ExampleScreenBeforeEnterMatchesTheGoldenRendering) {
  ScratchDirectory directory;
  FillWithExample(directory, kExamplesDir);
  TerminalHarness h(ZentikIn(directory));
  ASSERT_TRUE(AtThePrompt(h));
  EXPECT_TRUE(screens::MatchesGoldenFile(h.ScreenDump(),
                                         kSourceDir / "tests/e2e/golden/example_screen.txt"));
}

// On a terminal whose own colours are black on white, the screen reads the same: every
// cell of the 80x25 area carries its colours, the normal ones light grey on black; the
// blank screen the run leaves, and a fatal message, are in the terminal's own colours.
TEST(ScreenEndToEnd, ALightTerminalShowsTheSameScreenAndGetsItsColoursBack) {
  {
    SCOPED_TRACE("at the prompt, then Enter");
    ScratchDirectory directory;
    FillWithExample(directory, kExamplesDir);
    e2e::RunOptions options = ZentikIn(directory);
    options.lightTerminal = true;
    TerminalHarness h(options);
    ASSERT_TRUE(AtThePrompt(h));
    int cellsInTerminalColours = 0;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        e2e::ScreenCell cell = h.Cell(column, row);
        if (cell.foreground == e2e::kTerminalDefault || cell.background == e2e::kTerminalDefault)
          ++cellsInTerminalColours;
      }
    EXPECT_EQ(cellsInTerminalColours, 0) << h.ScreenDump();
    EXPECT_TRUE(screens::MatchesGoldenFile(h.ScreenDump(), kSourceDir / "tests/e2e/golden/example_screen.txt"));
    h.SendKeys("\r");
    EXPECT_TRUE(screens::EndedWithMessage(h, 0, {}));
    ExpectTerminalAsFound(h);
  }
  {
    SCOPED_TRACE("a fatal stop after the summary");
    ScratchDirectory directory;
    FillWithExample(directory, kExamplesDir);
    directory.WriteFile("QMODEM.LOG", "");
    e2e::RunOptions options = ZentikIn(directory);
    options.lightTerminal = true;
    TerminalHarness h(options);
    EXPECT_TRUE(screens::EndedWithMessage(h, 1, {"Impossible d'ouvrir C:QMODEM.LOG. Programme aborté !"}));
    ExpectTerminalAsFound(h);
  }
}

// ---- Colours as the user and the terminal ask ----

const fs::path kGoldenScreen = kSourceDir / "tests/e2e/golden/example_screen.txt";

// A ScreenDump as the screen reads drawn without colours: the same characters and cursor,
// and every cell in the terminal's own colours (the letter '.' of each grid).
std::string WithoutColours(const std::string& dump) {
  std::istringstream lines(dump);
  std::string result;
  bool colourGrid = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with('|')) colourGrid = line == "foreground:" || line == "background:";
    if (colourGrid && line.starts_with('|')) line = "|" + std::string(80, '.') + "|";
    result += line + "\n";
  }
  return result;
}

// The parameters of the SGR sequences in `raw` other than the reset (0) and blink (5),
// each followed by a blank: the colours sent. Empty when none was.
std::string ColourParameters(const std::string& raw) {
  static const std::regex sgr("\x1b\\[([0-9;]*)m");
  std::string colours;
  for (std::sregex_iterator it(raw.begin(), raw.end(), sgr), end; it != end; ++it) {
    std::istringstream parameters((*it)[1].str());
    for (std::string parameter; std::getline(parameters, parameter, ';');)
      if (parameter != "" && parameter != "0" && parameter != "5") colours += parameter + " ";
  }
  return colours;
}

// The example run to its prompt in `environment`: coloured, the golden screen itself; not
// coloured, its characters and cursor with every cell in the terminal's own colours and
// not one colour parameter sent. Enter then leaves the blank screen and the terminal as
// they were found, either way.
void ExpectTheExampleScreen(const std::vector<std::string>& environment, bool coloured) {
  ScratchDirectory directory;
  FillWithExample(directory, kExamplesDir);
  e2e::RunOptions options = ZentikIn(directory);
  options.environment = environment;
  TerminalHarness h(options);
  ASSERT_TRUE(AtThePrompt(h));
  if (coloured) {
    EXPECT_TRUE(screens::MatchesGoldenFile(h.ScreenDump(), kGoldenScreen));
    EXPECT_NE(ColourParameters(h.RawOutput()), "");
  } else {
    EXPECT_EQ(h.ScreenDump(), WithoutColours(ReadBytes(kGoldenScreen)))
        << screens::LineDiff(WithoutColours(ReadBytes(kGoldenScreen)), h.ScreenDump());
    EXPECT_EQ(ColourParameters(h.RawOutput()), "");
  }
  h.SendKeys("\r");
  EXPECT_TRUE(screens::EndedWithMessage(h, 0, {}));
  ExpectTerminalAsFound(h);
}

// NO_COLOR set and not empty, or a terminal whose terminfo entry has fewer than 8
// colours, gets the screen without colours; 8 colours or more, an empty NO_COLOR, or a
// TERM that has no entry, the colours as ever. The entries are those of Debian's
// ncurses-base.
TEST(ScreenEndToEnd, ColoursAsTheUserAndTheTerminalAsk) {
  const struct {
    const char* name;
    std::vector<std::string> environment;
    bool coloured;
  } cases[] = {
      {"xterm-256color", {}, true},
      {"xterm, 8 colours", {"TERM=xterm"}, true},
      {"NO_COLOR set", {"NO_COLOR=1"}, false},
      {"NO_COLOR empty", {"NO_COLOR="}, true},
      {"vt100, no colours", {"TERM=vt100"}, false},
      {"xterm-mono, no colours", {"TERM=xterm-mono"}, false},
      {"a TERM without an entry", {"TERM=zentik-no-such-terminal"}, true},
      {"NO_COLOR and a TERM without an entry", {"TERM=zentik-no-such-terminal", "NO_COLOR=yes"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectTheExampleScreen(c.environment, c.coloured);
  }
}

// The number of colours is the entry's, not a guess from the terminal's name: entries made
// here with tic (TERMINFO, the only place then looked in), one named xterm-256color
// without colours among them.
TEST(ScreenEndToEnd, TheColoursAreThoseOfTheTerminfoEntry) {
  ScratchDirectory entries;
  entries.WriteFile("entries.src",
                    "zentik-seven|a terminal of seven colours,\n"
                    "\tcolors#7, cup=\\E[%i%p1%d;%p2%dH, clear=\\E[H\\E[2J,\n"
                    "zentik-eight|a terminal of eight colours,\n"
                    "\tcolors#8, cup=\\E[%i%p1%d;%p2%dH, clear=\\E[H\\E[2J,\n"
                    "xterm-256color|a terminal of that name without colours,\n"
                    "\tcup=\\E[%i%p1%d;%p2%dH, clear=\\E[H\\E[2J,\n");
  const fs::path database = entries.Path() / "terminfo";
  const std::string compile =
      "tic -o '" + database.string() + "' '" + (entries.Path() / "entries.src").string() + "' >/dev/null 2>&1";
  if (std::system(compile.c_str()) != 0) GTEST_SKIP() << "tic (Debian's ncurses-bin) cannot compile an entry here";
  const std::string terminfo = "TERMINFO=" + database.string();
  const struct {
    const char* term;
    bool coloured;
  } cases[] = {{"zentik-seven", false}, {"zentik-eight", true}, {"xterm-256color", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    ExpectTheExampleScreen({terminfo, std::string("TERM=") + c.term}, c.coloured);
  }
}

// The bundled example as a Linux tool or a transfer may leave it: both files with LF line
// ends, or with CR LF, LF and CR mixed. The screen is the same as for the DOS files.
TEST(ScreenEndToEnd, TheExampleWithLinuxOrMixedLineEndsShowsTheSameScreen) {
  // Each CR LF of `dos` replaced by the line ends given, in turn.
  auto withLineEnds = [](const std::string& dos, const std::vector<std::string>& ends) {
    std::string text;
    std::size_t line = 0;
    for (std::size_t i = 0; i < dos.size(); ++i) {
      if (dos.compare(i, 2, "\r\n") == 0) {
        text += ends[line++ % ends.size()];
        ++i;
      } else {
        text += dos[i];
      }
    }
    return text;
  };
  const std::string config = ReadBytes(kExamplesDir / "zentik.cfg");
  const std::string log = ReadBytes(kExamplesDir / "QMODEM.LOG");
  const struct {
    const char* form;
    std::vector<std::string> ends;
  } forms[] = {{"LF", {"\n"}}, {"mixed", {"\r\n", "\n", "\r"}}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    ScratchDirectory directory;
    directory.WriteFile("zentik.cfg", withLineEnds(config, f.ends));
    directory.WriteFile("QMODEM.LOG", withLineEnds(log, f.ends));
    directory.PinConfigStamp();
    TerminalHarness h(ZentikIn(directory));
    ASSERT_TRUE(AtThePrompt(h));
    EXPECT_TRUE(screens::MatchesGoldenFile(h.ScreenDump(), kSourceDir / "tests/e2e/golden/example_screen.txt"));
    h.SendKeys("\r");
    EXPECT_TRUE(screens::EndedWithMessage(h, 0, {}));
  }
}

TEST(ScreenEndToEnd, ConfigurationSummaryStandsAtItsPlaces) {
  ScratchDirectory directory;
  FillWithExample(directory, kExamplesDir);
  TerminalHarness h(ZentikIn(directory));
  ASSERT_TRUE(AtThePrompt(h));
  ExpectPlaced(h, {
                      {5, 6, "Dernière modification du fichier ZENTIK.CFG: le 5/3/1992 à 9:05 "},
                      {5, 8, "Fichier \"log\": C:QMODEM.LOG "},
                      {5, 9, "Format de la date dans le \"LOG\": JJ/MM/AA "},
                      {5, 10, "Date de début: 01/03/92 "},
                      {35, 10, "Date de fin: 31/05/92 "},
                      {5, 11, "Votre préfixe: 02 "},
                      {35, 11, "Unité: 0.73 frs "},
                      {60, 11, "Tva: 18.60 % "},
                      {5, 12, "Zones contiguës: "},
                      {5, 13, "03 015 016 "},
                  });
  // Between the texts of a row, and on row 7, nothing but blanks.
  EXPECT_EQ(h.RowText(7, 4, 77), std::string(74, ' '));
  EXPECT_EQ(h.RowText(10, 28, 34), std::string(7, ' '));
  EXPECT_EQ(h.RowText(11, 22, 34), std::string(13, ' '));
  EXPECT_EQ(h.RowText(11, 51, 59), std::string(9, ' '));
  for (int column = 5; column <= 67; ++column) {  // the label and 5/3/1992 à 9:05
    EXPECT_EQ(h.Cell(column, 6).foreground, 7) << "column " << column;
    EXPECT_EQ(h.Cell(column, 6).background, e2e::kNormalBackground) << "column " << column;
  }
}

// By hand from examples/QMODEM.LOG (33 lines; period 01/03/92-31/05/92, zones 03 015
// 016, 0.73 frs a unit, VAT 18.6 %; examples/EXPECTED.txt gives the same):
//   03/03 Tue 09:15 45678912   normal zonal   850 s / 360 -> 3 units, 2.19 -> 2 frs
//   05/03 Thu 20:30 0321456789 double A (03) 1500 s / 360 -> 5 units, 3.65 -> 4 frs
//   07/03 Sat 11:00 0161456789 double A (016) 300 s / 360 -> 1 unit,  0.73 -> 1 frs
//   10/03 Tue 14:00 0145551234 normal B (014)  200 s / 40  -> 5 units, 3.65 -> 4 frs
//   11/03 078..., 12/03 00...: not charged; 28/02 and 02/06: outside the period
//   20/04 Easter Monday 10:30 022334455 double B (02) 240 s / 80 -> 3 units, 2.19 -> 2
// Calls 5 = 2 normal + 3 double; units zonal 3, A 5+1 = 6, B 5+3 = 8;
// 850+1500+300+200+240 = 3090 s = 00:51:30; 13 frs, 13 + 13 x 18.6 / 100 = 15.418 -> 15.
TEST(ScreenEndToEnd, AnalyseFrameShowsTheHandWorkedTotals) {
  ScratchDirectory directory;
  FillWithExample(directory, kExamplesDir);
  TerminalHarness h(ZentikIn(directory));
  ASSERT_TRUE(AtThePrompt(h));
  const std::vector<std::string> rows = {
      // 16 to 22, columns 1 to 80
      "║ │ Nombre de lignes lues: 33               Durée totale on line:   00:51:30 │ ║",
      "║ │┌─────────────────────────────────┐    ┌─────────────────────────────────┐│ ║",
      "║ ││ Nombre de COMMUNICATIONS:     5 │    │       UNITES zonales:     3     ││ ║",
      "║ ││       dont    \"normales\":     2 │    │       Interzonales A:     6     ││ ║",
      "║ ││           \"double durée\":     3 │    │       Interzonales B:     8     ││ ║",
      "║ │└─────────────────────────────────┘    └─────────────────────────────────┘│ ║",
      "║ │              Note ZRK: 13 frs (15 frs TVA 18,6% comprise)                │ ║",
  };
  for (int row = 16; row <= 22; ++row)
    EXPECT_EQ(h.RowText(row), rows[static_cast<std::size_t>(row - 16)]) << "row " << row;
  // The values stand where their columns are fixed: counts 32-36, units 67-71, time 67-76.
  EXPECT_EQ(h.RowText(16, 67, 76), "  00:51:30");
  EXPECT_EQ(h.RowText(18, 32, 36), "    5");
  EXPECT_EQ(h.RowText(20, 67, 71), "    8");
  // Results white, the bill light red, both on the normal background.
  const std::vector<std::tuple<int, int, int>> colours = {
      {5, 16, 15}, {76, 16, 15}, {6, 18, 15}, {36, 20, 15},
      {51, 18, 15}, {71, 20, 15}, {18, 22, 12}, {61, 22, 12},
  };
  for (const auto& [column, row, colour] : colours) {
    EXPECT_EQ(h.Cell(column, row).foreground, colour) << "(" << column << ", " << row << ")";
    EXPECT_EQ(h.Cell(column, row).background, e2e::kNormalBackground) << "(" << column << ", " << row << ")";
  }
}

// Each bundled example's EXPECTED.txt lists, worked out by hand, the texts of the
// Configuration and Analyse frames without the frames and exact columns: the screen must
// read the same, blank runs taken as one.
TEST(ScreenEndToEnd, ExamplesShowWhatTheirExpectedFilesWorkOut) {
  for (const char* example : {"", "month-first"}) {
    const fs::path exampleDir = kExamplesDir / example;
    SCOPED_TRACE(exampleDir.string());
    const std::string expected = ReadBytes(exampleDir / "EXPECTED.txt");
    if (expected.empty()) {
      ADD_FAILURE() << "no EXPECTED.txt in " << exampleDir;
      continue;
    }
    const std::vector<std::string> configuration = ExpectedBlock(expected, "The Configuration frame");
    const std::vector<std::string> analyse = ExpectedBlock(expected, "The Analyse frame");
    ASSERT_FALSE(configuration.empty());
    ASSERT_FALSE(analyse.empty());

    ScratchDirectory directory;
    FillWithExample(directory, exampleDir);
    TerminalHarness h(ZentikIn(directory));
    ASSERT_TRUE(AtThePrompt(h));
    // Row 6, the stamp, depends on the copy and is left out of EXPECTED.txt.
    EXPECT_EQ(ShownBlock(h, 8, 13), configuration) << h.ScreenText();
    EXPECT_EQ(ShownBlock(h, 16, 22), analyse) << h.ScreenText();
  }
}

// ---- The stroke of the full-screen frame ----

// A cell of the frame and the sample at which it was first seen drawn.
struct StrokePoint {
  const char* name;
  int column;
  int row;
  char32_t character;
  int alsoRow;  // the row the piece moves to when row 24 is inserted, or 0
  int firstSample = -1;
  std::chrono::steady_clock::time_point firstSeen{};
};

// The screen is sampled at every output while the frame is traced: each piece must show
// up no earlier than the one before it in the stroke (clockwise from the bottom-left
// corner), and the pieces far apart in the stroke at clearly later samples.
TEST(ScreenEndToEnd, FullScreenFrameIsTracedClockwiseFromTheBottomLeftCorner) {
  ScratchDirectory directory;
  FillWithExample(directory, kExamplesDir);
  TerminalHarness h(ZentikIn(directory));

  std::vector<StrokePoint> stroke = {
      {"bottom-left corner", 1, 24, U'╚', 25},
      {"left border, row 20", 1, 20, U'║', 0},
      {"left border, row 5", 1, 5, U'║', 0},
      {"top-left corner", 1, 1, U'╔', 0},
      {"top border, column 20", 20, 1, U'═', 0},
      {"top border, column 60", 60, 1, U'═', 0},
      {"top-right corner", 80, 1, U'╗', 0},
      {"right border, row 12", 80, 12, U'║', 0},
      {"bottom-right corner", 80, 24, U'╝', 25},
      {"bottom border, column 40", 40, 24, U'═', 25},
      {"bottom border on row 25, column 2", 2, 25, U'═', 0},
  };
  int samples = 0;
  bool topLeftMoved = false;
  auto allSeen = [&](const TerminalHarness& t) {
    ++samples;
    for (StrokePoint& point : stroke) {
      // Once drawn, the top-left corner stays: the screen never scrolls.
      if (point.firstSample >= 0) {
        if (point.row == 1 && point.column == 1 && t.Cell(1, 1).character != U'╔') topLeftMoved = true;
        continue;
      }
      bool drawn = t.Cell(point.column, point.row).character == point.character ||
                   (point.alsoRow != 0 && t.Cell(point.column, point.alsoRow).character == point.character);
      if (drawn) {
        point.firstSample = samples;
        point.firstSeen = std::chrono::steady_clock::now();
      }
    }
    return stroke.back().firstSample >= 0;
  };
  ASSERT_TRUE(h.WaitFor(allSeen)) << Diagnosis(h);

  std::string seen = "first seen at sample (of " + std::to_string(samples) + "):\n";
  for (const StrokePoint& p : stroke) seen += "  " + std::to_string(p.firstSample) + "  " + p.name + "\n";
  for (std::size_t i = 1; i < stroke.size(); ++i)
    EXPECT_LE(stroke[i - 1].firstSample, stroke[i].firstSample)
        << stroke[i - 1].name << " after " << stroke[i].name << "\n" << seen;
  auto point = [&](const char* name) -> const StrokePoint& {
    for (const StrokePoint& p : stroke)
      if (std::string_view(p.name) == name) return p;
    throw std::logic_error(name);
  };
  const StrokePoint& leftRow20 = point("left border, row 20");
  const StrokePoint& topRightHalf = point("top border, column 60");
  const StrokePoint& bottomRight = point("bottom-right corner");
  EXPECT_LT(leftRow20.firstSample, topRightHalf.firstSample) << seen;
  EXPECT_LT(topRightHalf.firstSample, bottomRight.firstSample) << seen;
  // 121 pieces with a 10 ms pause each lie between these two.
  EXPECT_GE(bottomRight.firstSeen - leftRow20.firstSeen, std::chrono::milliseconds(500))
      << "the frame is not traced slowly enough to be seen";
  EXPECT_FALSE(topLeftMoved);
  ASSERT_TRUE(AtThePrompt(h));
}

// ---- Fatal stops ----

// A stop clears the screen and leaves its message on the first rows, and below it the
// report's line that says where the fault is, once the terminal is given back.
TEST(ScreenEndToEnd, FatalStopsLeaveOnlyTheirMessageOnABlankScreen) {
  const std::string config = ReadBytes(kExamplesDir / "zentik.cfg");
  const std::string log = ReadBytes(kExamplesDir / "QMODEM.LOG");
  ASSERT_FALSE(config.empty());
  // The example without its last line, the zone line "02 03 015 016".
  const std::size_t zoneLine = config.rfind("\r\n02 ");
  ASSERT_NE(zoneLine, std::string::npos);
  const std::string configWithoutZones = config.substr(0, zoneLine + 2);
  // The example log cut after the number line of the call of 05/03/92.
  const std::string numberLine = "20:30:00  05/03/92  Number dialed   : 03 21 45 67 89\r\n";
  const std::size_t cut = log.find(numberLine);
  ASSERT_NE(cut, std::string::npos);
  const std::string truncatedLog = log.substr(0, cut + numberLine.size());
  // The example with its unit price, line 7, written with a comma, or with a blank after.
  std::string commaPrice = config;
  commaPrice.replace(commaPrice.find("\r\n0.73\r\n"), 8, "\r\n0,73\r\n");
  std::string blankAfterPrice = config;
  blankAfterPrice.replace(blankAfterPrice.find("\r\n0.73\r\n"), 8, "\r\n0.73 \r\n");
  const std::string kPriceExpected =
      "attendu le prix d'une unité, un nombre avec un point décimal et rien après (0.73) ; ";

  struct Case {
    const char* name;
    const char* configBytes;  // nullptr: no zentik.cfg
    const std::string* logBytes;
    std::vector<std::string> message;
    bool summaryShownFirst;
    std::string report;  // below the message: what standard error got at the end
  };
  ScratchDirectory withoutConfig;
  const Case cases[] = {
      {"no zentik.cfg", nullptr, &log, {"Impossible de trouver ZENTIK.CFG. Programme aborté !"}, false,
       "zentik : aucun fichier zentik.cfg (en capitales ou non) dans « " +
           std::filesystem::canonical(withoutConfig.Path()).string() +
           " » ; --config FICHIER ou --config RÉPERTOIRE en nomme un autre"},
      {"no zone line",
       configWithoutZones.c_str(),
       &log,
       {"Impossible de trouver les zones contigües au préfixe !",
        "Erreur: le fichier de configuration est incomplet !"},
       false,
       "zentik : zentik.cfg : aucune ligne après la date de fin ne commence par votre préfixe « 02 » (attendu : la "
       "ligne des zones contiguës, le préfixe puis les codes, comme « 02 03 015 »)"},
      {"log ends after a number line", config.c_str(), &truncatedLog,
       {"Terminaison anormale du fichier C:QMODEM.LOG."}, true, ""},
      {"a comma in the unit price", commaPrice.c_str(), &log, {"Prix unité incorrect"}, false,
       "zentik : zentik.cfg, ligne 7 : « 0,73 » : " + kPriceExpected + "le caractère 2, « , », n'y a pas sa place"},
      {"a blank after the unit price", blankAfterPrice.c_str(), &log, {"Prix unité incorrect"}, false,
       "zentik : zentik.cfg, ligne 7 : « 0.73  » : " + kPriceExpected + "le caractère 5, «   », n'y a pas sa place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory other;
    const ScratchDirectory& directory = c.configBytes == nullptr ? withoutConfig : other;
    if (c.configBytes != nullptr) {
      directory.WriteFile("zentik.cfg", c.configBytes);
      directory.PinConfigStamp();
    }
    directory.WriteFile("QMODEM.LOG", *c.logBytes);
    TerminalHarness h(ZentikIn(directory));
    EXPECT_TRUE(screens::EndedWithMessage(h, 1, c.message, c.report));
    // The title screen was drawn before every stop; the summary too before a stop in
    // the log, and all of it is gone now.
    EXPECT_NE(h.RawOutput().find("Configuration"), std::string::npos);
    EXPECT_EQ(h.RawOutput().find("01/03/92") != std::string::npos, c.summaryShownFirst);
    ExpectTerminalAsFound(h);
  }
}

}  // namespace

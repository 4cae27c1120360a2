// The real program in windows other than 80x25: a window of the screen's size or larger
// shows the screen at its top left and says nothing of its size; a smaller one clips it
// without wrapping and the end reports the cut; and a new size at the prompt draws the
// whole screen again, also one that comes while the screen is drawn. The runs use the
// bundled example in a scratch directory, and after each the terminal must be as it was
// found.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "harness/e2e_support.h"
#include "harness/fault_checks.h"
#include "harness/terminal_harness.h"

namespace {

namespace keys = e2e::keys;
using e2e::AtThePrompt;
using e2e::CursorPosition;
using e2e::Diagnosis;
using e2e::ExampleRun;
using e2e::ExitResult;
using e2e::ExpectTerminalAsFound;
using e2e::kAfterPrompt;
using e2e::kPromptRow;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;

constexpr const char* kScribble = "\x1b[2J";  // fed to the emulator: a redraw must undo it

// The first `columns` x `rows` cells: characters, then foreground, background and blink
// letters.
std::string Picture(const TerminalHarness& h, int columns = 80, int rows = 25) {
  std::string picture;
  for (int row = 1; row <= rows; ++row) {
    picture += h.RowText(row, 1, columns) + "|";
    for (int column = 1; column <= columns; ++column) {
      e2e::ScreenCell cell = h.Cell(column, row);
      picture += e2e::ColorLetter(cell.foreground);
      picture += e2e::ColorLetter(cell.background);
      picture += cell.blink ? '*' : '.';
    }
    picture += "\n";
  }
  return picture;
}

// Every cell outside the first `columns` x `rows` is blank in the default colours.
bool BlankOutside(const TerminalHarness& h, int columns, int rows) {
  for (int row = 1; row <= h.Rows(); ++row)
    for (int column = 1; column <= h.Columns(); ++column) {
      if (row <= rows && column <= columns) continue;
      e2e::ScreenCell cell = h.Cell(column, row);
      if (cell.character != U' ' || cell.foreground != -1 || cell.background != -1) return false;
    }
  return true;
}

// A window of 80x25 or larger from the start: the screen at its top left, the rest of
// the window blank, a normal end on a blank window, and no report of the size.
TEST(WindowSizeEndToEnd, AWindowOfTheScreensSizeOrLargerShowsItAtItsTopLeftAndSaysNothing) {
  for (auto [rows, columns] : {std::pair{25, 80}, std::pair{30, 100}, std::pair{40, 132}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    ScratchDirectory directory;
    TerminalHarness h(ExampleRun(directory, rows, columns));
    ASSERT_TRUE(AtThePrompt(h));
    EXPECT_EQ(h.RowText(1, 1, 2), "╔═");
    EXPECT_EQ(h.RowText(1, 79, 80), "═╗");
    EXPECT_EQ(h.RowText(25, 1, 2), "╚═");
    EXPECT_EQ(h.RowText(25, 79, 80), "═╝");
    EXPECT_NE(h.RowText(3).find("ZENTIK VIVAX"), std::string::npos) << Diagnosis(h);
    EXPECT_TRUE(BlankOutside(h, 80, 25)) << Diagnosis(h);
    EXPECT_EQ(h.Cursor(), (CursorPosition{kAfterPrompt, kPromptRow}));
    h.SendKeys(keys::kEnter);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited) << result.Describe();
    EXPECT_EQ(result.status, 0) << result.Describe();
    // Blank: no report of the size either.
    EXPECT_EQ(h.ScreenText(), std::string(static_cast<std::size_t>(rows), '\n')) << Diagnosis(h);
    ExpectTerminalAsFound(h);
  }
}

// A window smaller than 80x25: the screen is clipped to its top left; nothing that lies
// beyond the window wraps into it or scrolls it, and the run ends normally with the
// report of the size seen and the size needed.
TEST(WindowSizeEndToEnd, ASmallerWindowIsClippedWithoutWrappingAndTheCutReported) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory, 20, 60));
  // The prompt is off the window; the results on row 16 are the last thing to see, and
  // the wait for the keyboard tells that the prompt has been written.
  ASSERT_TRUE(h.WaitForText(5, 16, "Nombre de lignes lues: ")) << Diagnosis(h);
  ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForKeyboard(h.Pid()); })) << Diagnosis(h);
  ASSERT_TRUE(h.StillRunning()) << Diagnosis(h);  // takes in all it wrote before the wait
  EXPECT_EQ(h.RowText(1), "╔" + [] {
    std::string line;
    for (int k = 0; k < 59; ++k) line += "═";
    return line;
  }());
  for (int row = 2; row <= 20; ++row) EXPECT_EQ(h.RowText(row, 1, 1), "║") << "row " << row << Diagnosis(h);
  EXPECT_NE(h.RowText(3).find("ZENTIK VIVAX"), std::string::npos) << Diagnosis(h);
  EXPECT_EQ(h.RowText(16, 3, 5), "│ N") << Diagnosis(h);
  EXPECT_LE(h.Cursor().column, 60);
  EXPECT_LE(h.Cursor().row, 20);

  h.SendKeys(keys::kEnter);
  ExitResult result = h.WaitForExit();
  EXPECT_EQ(result.status, 0) << result.Describe();
  // The blank screen, and on it the report of the size seen and the size needed.
  EXPECT_EQ(e2e::TextFrom(h, 1), e2e::CutScreenReport(60, 20)) << Diagnosis(h);
  ExpectTerminalAsFound(h);
}

// The report's words agree with their numbers: a window of one column or one row is
// "1 colonne", "1 ligne", from two on "2 colonnes", "2 lignes". Each run goes down to
// the size, back to 80x25, and ends with Enter, the report then read on the whole window.
TEST(WindowSizeEndToEnd, TheCutReportAgreesInNumber) {
  struct Case {
    int rows;
    int columns;
  } cases[] = {{1, 1}, {2, 2}};
  std::vector<std::unique_ptr<ScratchDirectory>> directories;
  std::vector<std::unique_ptr<TerminalHarness>> runs;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    directories.push_back(std::make_unique<ScratchDirectory>());
    runs.push_back(std::make_unique<TerminalHarness>(ExampleRun(*directories.back())));
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    TerminalHarness& h = *runs[i];
    ASSERT_TRUE(AtThePrompt(h));
    for (auto [rows, columns] : {std::pair{c.rows, c.columns}, std::pair{25, 80}}) {
      const std::size_t before = h.RawOutput().size();
      h.Resize(rows, columns);
      // The program has drawn for the new size and waits for the keyboard again.
      ASSERT_TRUE(h.WaitFor([&](const TerminalHarness& t) { return t.RawOutput().size() > before; })) << Diagnosis(h);
      ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForKeyboard(h.Pid()); })) << Diagnosis(h);
    }
    h.SendKeys(keys::kEnter);
    EXPECT_EQ(h.WaitForExit().status, 0);
    EXPECT_EQ(e2e::TextFrom(h, 1), e2e::CutScreenReport(c.columns, c.rows)) << Diagnosis(h);
  }
}

// A new window size at the prompt draws the whole screen again from the program's own
// picture, over what was scribbled on the window meanwhile: a smaller window shows its
// top left, a larger one all of it at its top left with the rest blank, and the old size
// all of it again. Enter then ends the run normally, with the report that the screen was
// cut for a while.
TEST(WindowSizeEndToEnd, ANewSizeAtThePromptRedrawsTheWholeScreen) {
  struct Size {
    int rows;
    int columns;
  };
  const Size sizes[] = {{20, 60}, {30, 100}, {25, 80}};
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  // What each window must show of the picture, taken while all of it is there.
  std::vector<std::string> shown;
  for (const Size& size : sizes) shown.push_back(Picture(h, std::min(size.columns, 80), std::min(size.rows, 25)));

  for (std::size_t k = 0; k < std::size(sizes); ++k) {
    const Size& size = sizes[k];
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    h.FeedEmulator(kScribble);
    h.Resize(size.rows, size.columns);
    const int columns = std::min(size.columns, 80);
    const int rows = std::min(size.rows, 25);
    EXPECT_TRUE(h.WaitFor([&](const TerminalHarness& t) {
      return Picture(t, columns, rows) == shown[k] && BlankOutside(t, 80, 25);
    })) << Diagnosis(h);
  }
  EXPECT_EQ(h.Cursor(), (CursorPosition{kAfterPrompt, kPromptRow}));

  h.SendKeys(keys::kEnter);
  ExitResult result = h.WaitForExit();
  EXPECT_EQ(result.status, 0) << result.Describe();
  EXPECT_EQ(e2e::TextFrom(h, 1), e2e::CutScreenReport(60, 20)) << Diagnosis(h);
  ExpectTerminalAsFound(h);
}

// A new size that comes while the screen is being drawn for the one before (a window
// dragged by its corner sends many) is drawn too: the screen ends up drawn for the last
// size, whatever moment of the drawing it came at. Each round goes to 24 rows and at once
// back to 25, and waits until the whole screen stands again.
TEST(WindowSizeEndToEnd, ASizeThatComesWhileTheScreenIsDrawnIsDrawnToo) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  const std::string whole = Picture(h);
  for (int round = 1; round <= 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    h.Resize(24, 80);
    h.FeedEmulator(kScribble);  // only a drawing for 25 rows brings the whole screen back
    h.Resize(25, 80, false);
    ASSERT_TRUE(h.WaitFor([&](const TerminalHarness& t) { return Picture(t) == whole; }, e2e::Milliseconds(3000)))
        << "the screen is not drawn for 25 rows" << Diagnosis(h);
  }
  EXPECT_EQ(h.Cursor(), (CursorPosition{kAfterPrompt, kPromptRow}));
  h.SendKeys(keys::kEnter);
  ExitResult result = h.WaitForExit();
  EXPECT_EQ(result.status, 0) << result.Describe();
  // The report names the cut only when a drawing saw the 24 rows: two sizes that come
  // together may be measured once, at 25.
  const std::string report = e2e::TextFrom(h, 1);
  EXPECT_TRUE(report.empty() || report == e2e::CutScreenReport(80, 24)) << Diagnosis(h);
  ExpectTerminalAsFound(h);
}

}  // namespace

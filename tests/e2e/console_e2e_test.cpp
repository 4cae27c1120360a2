// The console of the real program in a pseudo-terminal: the closing prompt, the keys it
// takes and ignores, the interrupt key, a keyboard that is no terminal, and the terminal
// given back as found after every run. The runs use the bundled example in a scratch
// directory and rely only on the program reaching its prompt.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "harness/e2e_support.h"
#include "harness/terminal_harness.h"

namespace {

namespace keys = e2e::keys;
using e2e::AtThePrompt;
using e2e::CursorPosition;
using e2e::Diagnosis;
using e2e::ExampleRun;
using e2e::ExitResult;
using e2e::ExpectTerminalGivenBack;
using e2e::kAfterPrompt;
using e2e::kPrompt;
using e2e::kPromptColumn;
using e2e::kPromptRow;
using e2e::RunOptions;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;

constexpr int kLightMagenta = 13;
using e2e::kNormalBackground;
using e2e::kTerminalDefault;

// The keys typed at the prompt stand from column 48 of row 24, the cursor right after them.
::testing::AssertionResult TypedLineIs(TerminalHarness& h, const std::string& typed) {
  // The typed keys and a few blanks after them, inside the frame (column 80 is its border).
  const int length = static_cast<int>(typed.size());
  const int lastColumn = std::min(kAfterPrompt + length + 2, 79);
  const std::string expected = (typed + "   ").substr(0, static_cast<std::size_t>(lastColumn - kAfterPrompt + 1));
  bool shown = h.WaitFor([&](const TerminalHarness& t) {
    return t.RowText(kPromptRow, kAfterPrompt, lastColumn) == expected &&
           t.Cursor() == CursorPosition{kAfterPrompt + length, kPromptRow};
  });
  if (!shown) return ::testing::AssertionFailure() << "typed line is not \"" << typed << "\"" << Diagnosis(h);
  return ::testing::AssertionSuccess();
}

// The screen the run leaves: blank in the terminal's own colours, as the shell had it.
void ExpectBlankScreenInTerminalColours(const TerminalHarness& h) {
  int wrongCells = 0;
  for (int row = 1; row <= h.Rows(); ++row)
    for (int column = 1; column <= h.Columns(); ++column) {
      e2e::ScreenCell cell = h.Cell(column, row);
      if (cell.character != U' ' || cell.foreground != kTerminalDefault || cell.background != kTerminalDefault ||
          cell.blink)
        ++wrongCells;
    }
  EXPECT_EQ(wrongCells, 0) << h.ScreenDump();
  EXPECT_EQ(h.Cursor(), (CursorPosition{1, 1}));
}

TEST(ConsoleEndToEnd, EnterAtThePromptEndsOnABlankScreenWithStatus0) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  h.SendKeys(keys::kEnter);
  ExitResult result = h.WaitForExit();
  EXPECT_TRUE(result.exited) << result.Describe();
  EXPECT_EQ(result.status, 0) << result.Describe();
  ExpectBlankScreenInTerminalColours(h);
  ExpectTerminalGivenBack(h);
}

TEST(ConsoleEndToEnd, PromptIsLightMagentaOnTheNormalBackgroundWhileTheKeyboardIsRaw) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  EXPECT_EQ(h.RowText(kPromptRow, kPromptColumn, kPromptColumn + 16), kPrompt);
  for (int column = kPromptColumn; column < kAfterPrompt; ++column) {
    e2e::ScreenCell cell = h.Cell(column, kPromptRow);
    EXPECT_EQ(cell.foreground, kLightMagenta) << "column " << column;
    EXPECT_EQ(cell.background, kNormalBackground) << "column " << column;
    EXPECT_FALSE(cell.blink) << "column " << column;
  }
  EXPECT_EQ(h.Cursor(), (CursorPosition{kAfterPrompt, kPromptRow}));
  // While it waits: keys one by one without echo, Ctrl-C still a signal, no autowrap.
  e2e::TerminalModes during = h.CurrentModes();
  ASSERT_TRUE(during.valid);
  EXPECT_FALSE(during.modes.c_lflag & ICANON) << during.Describe();
  EXPECT_FALSE(during.modes.c_lflag & ECHO) << during.Describe();
  EXPECT_TRUE(during.modes.c_lflag & ISIG) << during.Describe();
  EXPECT_FALSE(h.AutowrapOn());

  h.SendKeys(keys::kEnter);
  EXPECT_EQ(h.WaitForExit().status, 0);
  ExpectTerminalGivenBack(h);
}

TEST(ConsoleEndToEnd, TextTypedBeforeEnterShowsAfterThePromptAndChangesNothing) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  h.SendKeys("/A 12,5 x");
  ASSERT_TRUE(TypedLineIs(h, "/A 12,5 x"));
  for (int column = kAfterPrompt; column < kAfterPrompt + 9; ++column) {
    EXPECT_EQ(h.Cell(column, kPromptRow).foreground, kLightMagenta) << "column " << column;
    EXPECT_EQ(h.Cell(column, kPromptRow).background, kNormalBackground) << "column " << column;
  }
  // Echo is off: the keys reach the screen only through the program, once each.
  EXPECT_EQ(h.RawOutput().find("12,5"), h.RawOutput().rfind("12,5"));
  h.SendKeys(keys::kEnter);
  ExitResult result = h.WaitForExit();
  EXPECT_EQ(result.status, 0) << result.Describe();
  ExpectBlankScreenInTerminalColours(h);
  ExpectTerminalGivenBack(h);
}

// Each key is sent on its own at the prompt, then a visible letter: the letter must
// join the typed line (the key showed nothing, swallowed nothing) and the program must
// still wait. One run for all keys: the title screen takes its time to draw.
TEST(ConsoleEndToEnd, CursorAndFunctionKeysDoNotEndTheWait) {
  std::vector<std::pair<std::string, std::string>> ignoredKeys = {
      {"Up", std::string(keys::kUp)},          {"Down", std::string(keys::kDown)},
      {"Right", std::string(keys::kRight)},    {"Left", std::string(keys::kLeft)},
      {"Home", std::string(keys::kHome)},      {"End", std::string(keys::kEnd)},
      {"Insert", std::string(keys::kInsert)},  {"Delete", std::string(keys::kDelete)},
      {"PageUp", std::string(keys::kPageUp)},  {"PageDown", std::string(keys::kPageDown)},
      {"Up, application mode", "\x1bOA"},     {"Ctrl-Up", "\x1b[1;5A"},
      {"Shift-F5", "\x1b[15;2~"},             {"F1, Linux console", "\x1b[[A"},
  };
  for (int number = 1; number <= 12; ++number)
    ignoredKeys.emplace_back("F" + std::to_string(number), std::string(keys::FunctionKey(number)));

  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  std::string typed;
  for (std::size_t k = 0; k < ignoredKeys.size(); ++k) {
    const auto& [name, sequence] = ignoredKeys[k];
    SCOPED_TRACE(name);
    h.SendKeys(sequence);
    const char letter = static_cast<char>('a' + k % 26);
    h.SendKeys(std::string(1, letter));
    typed += letter;
    ASSERT_TRUE(TypedLineIs(h, typed));
    ASSERT_TRUE(h.StillRunning());
  }
  EXPECT_EQ(h.RowText(kPromptRow, kPromptColumn, kPromptColumn + 16), kPrompt);
  h.SendKeys(keys::kEnter);
  EXPECT_EQ(h.WaitForExit().status, 0);
  ExpectBlankScreenInTerminalColours(h);
  ExpectTerminalGivenBack(h);
}

TEST(ConsoleEndToEnd, BackspaceRemovesTheLastKeyAndEscAllOfThem) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  h.SendKeys("abcd");
  ASSERT_TRUE(TypedLineIs(h, "abcd"));
  h.SendKeys(keys::kBackspace);
  ASSERT_TRUE(TypedLineIs(h, "abc"));
  h.SendKeys("\b");  // Ctrl-H, what some terminals send for Backspace
  ASSERT_TRUE(TypedLineIs(h, "ab"));
  h.SendKeys("yz");
  ASSERT_TRUE(TypedLineIs(h, "abyz"));
  h.SendKeys(keys::kEsc);
  ASSERT_TRUE(TypedLineIs(h, ""));
  // Nothing left to remove: Backspace must not eat into the prompt.
  h.SendKeys(keys::kBackspace);
  h.SendKeys("q");
  ASSERT_TRUE(TypedLineIs(h, "q"));
  EXPECT_EQ(h.RowText(kPromptRow, kPromptColumn, kPromptColumn + 16), kPrompt);
  EXPECT_TRUE(h.StillRunning());
  h.SendKeys(keys::kEnter);
  EXPECT_EQ(h.WaitForExit().status, 0);
  ExpectBlankScreenInTerminalColours(h);
  ExpectTerminalGivenBack(h);
}

TEST(ConsoleEndToEnd, CtrlCAtThePromptShowsCaretCAndEndsWithStatus255) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  h.SendKeys(keys::kCtrlC);
  ExitResult result = h.WaitForExit();
  EXPECT_TRUE(result.exited) << result.Describe();
  EXPECT_EQ(result.status, 255) << result.Describe();
  EXPECT_EQ(h.RowText(kPromptRow, kPromptColumn, kAfterPrompt + 2), std::string(kPrompt) + "^C ") << Diagnosis(h);
  EXPECT_EQ(h.Cursor(), (CursorPosition{1, kPromptRow + 1}));
  ExpectTerminalGivenBack(h);
}

// The interrupt key while the title screen is still being traced ends the run the same
// way: the pause in progress does not swallow it.
TEST(ConsoleEndToEnd, CtrlCWhileTheScreenIsDrawnEndsWithStatus255) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory));
  ASSERT_TRUE(h.WaitForScreenContaining("═")) << Diagnosis(h);
  ASSERT_FALSE(h.RowText(kPromptRow).find(kPrompt) != std::string::npos);
  h.SendKeys(keys::kCtrlC);
  ExitResult result = h.WaitForExit();
  EXPECT_EQ(result.status, 255) << result.Describe();
  EXPECT_NE(h.ScreenText().find("^C"), std::string::npos) << Diagnosis(h);
  EXPECT_EQ(h.ScreenText().find(kPrompt), std::string::npos) << Diagnosis(h);
  ExpectTerminalGivenBack(h);
}

// A request to end (kill, a closed terminal) ends the run by that signal, as a shell
// expects, and the terminal is still given back first.
TEST(ConsoleEndToEnd, EndingSignalsAtThePromptGiveTheTerminalBack) {
  for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signalNumber));
    ScratchDirectory directory;
    TerminalHarness h(ExampleRun(directory));
    ASSERT_TRUE(AtThePrompt(h));
    h.SendSignal(signalNumber);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.signal, signalNumber) << result.Describe();
    ExpectTerminalGivenBack(h);
  }
}

// A changed window size redraws the whole screen from the program's own picture: a
// smaller window shows its top left, and the full size shows everything again.
TEST(ConsoleEndToEnd, AResizedWindowIsRedrawn) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  std::vector<std::u32string> picture(25);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) picture[row - 1] += h.Cell(column, row).character;
  // The program has sent something since the resize, and the window shows the top left
  // of the picture.
  auto redrawn = [&picture](std::size_t outputBefore) {
    return [&picture, outputBefore](const TerminalHarness& t) {
      if (t.RawOutput().size() <= outputBefore) return false;
      for (int row = 1; row <= t.Rows(); ++row)
        for (int column = 1; column <= t.Columns(); ++column)
          if (t.Cell(column, row).character != picture[row - 1][column - 1]) return false;
      return true;
    };
  };

  std::size_t outputBefore = h.RawOutput().size();
  h.Resize(20, 60);
  EXPECT_TRUE(h.WaitFor(redrawn(outputBefore))) << Diagnosis(h);
  outputBefore = h.RawOutput().size();
  h.Resize(25, 80);
  EXPECT_TRUE(h.WaitFor(redrawn(outputBefore))) << Diagnosis(h);
  EXPECT_EQ(h.Cursor(), (CursorPosition{kAfterPrompt, kPromptRow}));
  h.SendKeys(keys::kEnter);
  EXPECT_EQ(h.WaitForExit().status, 0);
  // The blank screen, and on it the report that the screen was cut for a while.
  EXPECT_EQ(e2e::TextFrom(h, 1), e2e::CutScreenReport(60, 20)) << Diagnosis(h);
  ExpectTerminalGivenBack(h);
}

// Standard input from a file or /dev/null: one line is read, the end of input is Enter,
// so the run ends at once, normally, and the pty's modes are never touched.
TEST(ConsoleEndToEnd, AKeyboardThatIsNoTerminalEndsTheWaitAtOnce) {
  struct Case {
    const char* name;
    const char* contents;  // nullptr: /dev/null
  };
  const Case cases[] = {
      {"/dev/null", nullptr},
      {"one line", "some words\n"},
      {"no line end", "abc"},
      {"two lines", "first\nsecond\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    RunOptions options = ExampleRun(directory);
    options.standardInputPath =
        c.contents == nullptr ? std::string("/dev/null") : directory.WriteFile("keys.txt", c.contents).string();
    TerminalHarness h(options);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited) << result.Describe();
    EXPECT_EQ(result.status, 0) << result.Describe() << Diagnosis(h);
    ExpectBlankScreenInTerminalColours(h);
    ExpectTerminalGivenBack(h);
  }
}

}  // namespace

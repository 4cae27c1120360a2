// The keyboard at the closing prompt, in the real program in a pseudo-terminal: the prompt
// and the raw keyboard while it waits, Enter (alone or right after an unfinished key
// sequence) ending the run on a blank screen, the keys that edit the typed line or are
// ignored, and a standard input that is no terminal. The interrupt key is with the
// signals (signals_e2e_test.cpp). The runs use the bundled example in a scratch
// directory, and after each the terminal must be as it was found.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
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
using e2e::ExpectTerminalAsFound;
using e2e::kAfterPrompt;
using e2e::kNormalBackground;
using e2e::kPrompt;
using e2e::kPromptColumn;
using e2e::kPromptRow;
using e2e::kTerminalDefault;
using e2e::RunOptions;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;

constexpr int kLightMagenta = 13;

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

TEST(KeyboardEndToEnd, PromptIsLightMagentaOnTheNormalBackgroundWhileTheKeyboardIsRaw) {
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
  ExpectTerminalAsFound(h);
}

// Enter ends the run at once, normally, on a blank screen, also when it comes right after
// the start of a key sequence or of a multi-byte character: the Enter is not swallowed
// into it, and no wait for the rest of the sequence holds the end back.
TEST(KeyboardEndToEnd, EnterEndsTheRunOnABlankScreenEvenRightAfterAnUnfinishedSequence) {
  struct Case {
    const char* name;
    std::string keys;
  };
  const Case cases[] = {
      {"Enter alone", "\r"},
      {"after a lone Esc", "\x1b\r"},
      {"after an unfinished CSI", "\x1b[\r"},
      {"after an unfinished SS3", "\x1bO\r"},
      {"after a byte 0xE9", "\xe9\r"},
      {"after the first byte of a two-byte UTF-8 character", "\xc3\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    TerminalHarness h(ExampleRun(directory));
    ASSERT_TRUE(AtThePrompt(h));
    h.SendKeys(c.keys);
    ExitResult result = h.WaitForExit(e2e::Milliseconds(3000));
    EXPECT_TRUE(result.exited) << result.Describe() << Diagnosis(h);
    EXPECT_EQ(result.status, 0) << result.Describe();
    ExpectBlankScreenInTerminalColours(h);
    ExpectTerminalAsFound(h);
  }
}

// Keys typed at the prompt, step by step: after each step the typed line after the prompt
// reads as given and the program still waits; at the end the typed line is in the
// prompt's colours, the prompt is untouched, and Enter ends the run normally. The keys
// show only through the program (echo is off) and change nothing of the run.
TEST(KeyboardEndToEnd, TypedKeysEditTheLineAfterThePromptUntilEnter) {
  struct Step {
    std::string name;
    std::string keys;
    std::string line;  // the typed line after the keys
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string shownOnce;  // when not empty: in the raw output exactly once
  };
  // Each cursor or function key on its own, then a visible letter: the letter must join
  // the typed line (the key showed nothing and swallowed nothing).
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
  std::vector<Step> ignoredKeySteps;
  std::string typed;
  for (std::size_t k = 0; k < ignoredKeys.size(); ++k) {
    const char letter = static_cast<char>('a' + k % 26);
    typed += letter;
    ignoredKeySteps.push_back({ignoredKeys[k].first, ignoredKeys[k].second + letter, typed});
  }

  const Case cases[] = {
      {"text", {{"text", "/A 12,5 x", "/A 12,5 x"}}, "12,5"},
      {"Backspace, Ctrl-H and Esc",
       {
           {"letters", "abcd", "abcd"},
           {"Backspace", std::string(keys::kBackspace), "abc"},
           {"Ctrl-H, what some terminals send for Backspace", "\b", "ab"},
           {"more letters", "yz", "abyz"},
           {"Esc, which removes them all", std::string(keys::kEsc), ""},
           // Nothing left to remove: Backspace must not eat into the prompt.
           {"Backspace on an empty line", std::string(keys::kBackspace) + "q", "q"},
       },
       ""},
      {"cursor and function keys", ignoredKeySteps, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    TerminalHarness h(ExampleRun(directory));
    ASSERT_TRUE(AtThePrompt(h));
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.name);
      h.SendKeys(step.keys);
      ASSERT_TRUE(TypedLineIs(h, step.line));
      ASSERT_TRUE(h.StillRunning());
    }
    const std::string& line = c.steps.back().line;
    for (int column = kAfterPrompt; column < kAfterPrompt + static_cast<int>(line.size()); ++column) {
      EXPECT_EQ(h.Cell(column, kPromptRow).foreground, kLightMagenta) << "column " << column;
      EXPECT_EQ(h.Cell(column, kPromptRow).background, kNormalBackground) << "column " << column;
    }
    EXPECT_EQ(h.RowText(kPromptRow, kPromptColumn, kPromptColumn + 16), kPrompt);
    if (!c.shownOnce.empty()) {
      EXPECT_NE(h.RawOutput().find(c.shownOnce), std::string::npos);
      EXPECT_EQ(h.RawOutput().find(c.shownOnce), h.RawOutput().rfind(c.shownOnce));
    }
    h.SendKeys(keys::kEnter);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited) << result.Describe();
    EXPECT_EQ(result.status, 0) << result.Describe();
    ExpectBlankScreenInTerminalColours(h);
    ExpectTerminalAsFound(h);
  }
}

// Standard input from a file or /dev/null: one line is read, so the run ends at once,
// normally, and the pty's modes are never touched. An Enter in the input ends the line
// and the screen is cleared; an input that ends first (or cannot be read: a directory,
// one open for writing only) had no key to give, so nobody may have seen the bill: it
// stays on the screen, and the report says why, below it.
TEST(KeyboardEndToEnd, AKeyboardThatIsNoTerminalEndsTheWaitAtOnce) {
  enum class Input { kDevNull, kFile, kDirectory, kWriteOnly };
  struct Case {
    const char* name;
    Input input;
    const char* contents;  // of the file
    bool enter;            // the input holds an Enter
  };
  const Case cases[] = {
      {"/dev/null", Input::kDevNull, nullptr, false},
      {"one line", Input::kFile, "some words\n", true},
      {"no line end", Input::kFile, "abc", false},
      {"two lines", Input::kFile, "first\nsecond\n", true},
      {"a directory", Input::kDirectory, nullptr, false},
      {"open for writing only", Input::kWriteOnly, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    RunOptions options = ExampleRun(directory);
    switch (c.input) {
      case Input::kDevNull:
        options.standardInputPath = "/dev/null";
        break;
      case Input::kFile:
        options.standardInputPath = directory.WriteFile("keys.txt", c.contents).string();
        break;
      case Input::kDirectory:
        options.standardInputPath = "/";
        break;
      case Input::kWriteOnly:
        options.arguments = {"-c", "exec \"$0\" 0>/dev/null", options.program};
        options.program = "/bin/sh";
        break;
    }
    TerminalHarness h(options);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited) << result.Describe();
    EXPECT_EQ(result.status, 0) << result.Describe() << Diagnosis(h);
    if (c.enter) {
      ExpectBlankScreenInTerminalColours(h);
    } else {
      // The screen moved up one row for the report's line below it.
      const std::string screen = h.ScreenText();
      EXPECT_NE(screen.find("Note ZRK: 13 frs (15 frs TVA 18,6% comprise)"), std::string::npos) << h.ScreenDump();
      EXPECT_NE(screen.find("\nzentik : l'entrée standard est finie sans touche lue : la note reste à l'écran\n"),
                std::string::npos)
          << h.ScreenDump();
    }
    ExpectTerminalAsFound(h);
  }
}

}  // namespace

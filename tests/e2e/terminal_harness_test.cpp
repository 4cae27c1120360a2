// The pseudo-terminal harness itself, driven with small shell commands: if these fail,
// a failing end-to-end test of the program says nothing about the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "harness/scratch_directory.h"
#include "harness/terminal_harness.h"

namespace {

using e2e::ExitResult;
using e2e::RunOptions;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;

// The program is started directly, without a shell; `arguments` leaves out the program's own name,
// and all other options keep their defaults.
RunOptions Program(const std::string& path, std::vector<std::string> arguments = {}) {
  RunOptions options;
  options.program = path;
  options.arguments = std::move(arguments);
  return options;
}

// Scripts that end in `exec sleep 100` put the sleep in the shell's own process, so a signal or a
// kill reaches it directly and no grandchild is left behind.
RunOptions Shell(const std::string& script) { return Program("/bin/sh", {"-c", script}); }

TEST(TerminalHarness, ReadsTextColoursAndBlinkAsPcColours) {
  // ANSI red (1) is PC red 4, bright blue (94, ANSI 12) is PC 9, cyan background (46) is PC 3.
  TerminalHarness h(Shell(R"(printf '\033[2;3H\033[0;31;5mR\033[0;94;46mB\033[0;93;41mY\033[0mD\342\226\221')"));
  // WaitForText takes the column first, the escape sequence the row first: `\033[2;3H` is row 2,
  // column 3.
  ASSERT_TRUE(h.WaitForText(3, 2, "RBYD░")) << h.ScreenText();
  e2e::ScreenCell red = h.Cell(3, 2);
  EXPECT_EQ(red.character, U'R');
  EXPECT_EQ(red.foreground, 4);
  // -1 stands for the terminal's default colour: no background was set before the R.
  EXPECT_EQ(red.background, -1);
  EXPECT_TRUE(red.blink);
  e2e::ScreenCell blue = h.Cell(4, 2);
  EXPECT_EQ(blue.foreground, 9);
  EXPECT_EQ(blue.background, 3);
  EXPECT_FALSE(blue.blink);
  e2e::ScreenCell yellow = h.Cell(5, 2);
  // PC numbering swaps the red and blue bits: bright yellow (93) is ANSI 11, 8 + 3, and becomes 8
  // + 6 = 14.
  EXPECT_EQ(yellow.foreground, 14);
  EXPECT_EQ(yellow.background, 4);
  e2e::ScreenCell plain = h.Cell(6, 2);
  EXPECT_EQ(plain.foreground, -1);
  EXPECT_EQ(plain.background, -1);
  EXPECT_EQ(h.Cell(7, 2).character, U'\u2591');
  EXPECT_EQ(h.Cell(1, 1).character, U' ');
  // Here the row comes first, then the first and last column, both included: column 2 was never
  // written and reads as a blank.
  EXPECT_EQ(h.RowText(2, 2, 4), " RB");
  EXPECT_EQ(h.WaitForExit().status, 0);
}

TEST(TerminalHarness, ReportsExitStatusAndSignal) {
  {
    TerminalHarness h(Shell("exit 3"));
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.ended);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 3);
  }
  {
    TerminalHarness h(Shell("echo ready; exec sleep 100"));
    ASSERT_TRUE(h.WaitForScreenContaining("ready"));
    // A wait that runs out reports `ended` false and leaves the child running, so the same harness
    // can signal it and wait again.
    EXPECT_FALSE(h.WaitForExit(e2e::Milliseconds{50}).ended);
    h.SendSignal(SIGTERM);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.ended);
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(result.signal, SIGTERM);
  }
  {
    TerminalHarness h(Program("/nonexistent/program"));
    // A program that cannot be started shows up as an ordinary exit with status 127, as in a
    // shell.
    EXPECT_EQ(h.WaitForExit().status, 127);
  }
}

TEST(TerminalHarness, KeysReachTheChildByteForByte) {
  // "ready" is printed only after stty has run, so no key arrives while the terminal still echoes
  // or holds input back until Enter. dd takes exactly five bytes: three for the up arrow (1b 5b
  // 41), then 61 and 7f.
  TerminalHarness h(Shell("stty -icanon -echo min 1; echo ready; dd bs=1 count=5 2>/dev/null | od -An -tx1; stty sane"));
  ASSERT_TRUE(h.WaitForScreenContaining("ready"));
  h.SendKeys(e2e::keys::kUp);
  h.SendKeys("a");
  h.SendKeys(e2e::keys::kBackspace);
  ASSERT_TRUE(h.WaitForScreenContaining("1b 5b 41 61 7f")) << h.ScreenText();
  EXPECT_EQ(h.WaitForExit().status, 0);
}

// Ctrl-C is sent as a typed byte, not as a signal: SIGINT arises only if the pseudo-terminal is
// the child's controlling terminal and the child is in its foreground group.
TEST(TerminalHarness, CtrlCInterruptsTheForegroundProgram) {
  TerminalHarness h(Shell("echo ready; exec sleep 100"));
  ASSERT_TRUE(h.WaitForScreenContaining("ready"));
  h.SendKeys(e2e::keys::kCtrlC);
  ExitResult result = h.WaitForExit();
  EXPECT_EQ(result.signal, SIGINT) << result.Describe();
}

TEST(TerminalHarness, RunsInTheGivenDirectoryWithTheGivenStandardInput) {
  ScratchDirectory directory;
  const std::string input = directory.WriteFile("input", "line one\n").string();
  RunOptions options = Shell("pwd; if [ -t 0 ]; then echo tty; else read x; echo \"read[$x]\"; fi; echo \"$TERM\"");
  options.workingDirectory = directory.Path().string();
  {
    TerminalHarness h(options);
    EXPECT_EQ(h.WaitForExit().status, 0);
    // The text is cut at the first empty row, so only the three printed lines are compared.
    EXPECT_EQ(h.ScreenText().substr(0, h.ScreenText().find("\n\n")),
              directory.Path().string() + "\ntty\nxterm-256color") << h.ScreenText();
  }
  options.standardInputPath = input;
  {
    TerminalHarness h(options);
    EXPECT_EQ(h.WaitForExit().status, 0);
    EXPECT_NE(h.ScreenText().find("read[line one]"), std::string::npos) << h.ScreenText();
  }
}

TEST(TerminalHarness, ResizeChangesTheSizeAndSignalsTheChild) {
  // The shell runs a trap only once its current foreground command has finished, so the short
  // sleeps keep the answer to SIGWINCH quick. "ready" comes after the trap is set; a resize before
  // that would go unnoticed.
  TerminalHarness h(Shell("trap 'stty size; exit 0' WINCH; echo ready; while :; do sleep 0.05; done"));
  ASSERT_TRUE(h.WaitForScreenContaining("ready"));
  h.Resize(30, 100);
  EXPECT_EQ(h.Rows(), 30);
  EXPECT_EQ(h.Columns(), 100);
  EXPECT_EQ(h.WaitForExit().status, 0);
  EXPECT_TRUE(h.WaitForScreenContaining("30 100")) << h.ScreenText();
}

// Terminal modes belong to the terminal and not to the process, so what stty changed can still be
// read after the child has ended.
TEST(TerminalHarness, ModesBeforeAndAfterShowWhatTheChildLeft) {
  {
    TerminalHarness h(Shell("stty -icanon -echo; stty icanon echo"));
    ASSERT_EQ(h.WaitForExit().status, 0);
    EXPECT_TRUE(h.ModesBefore().valid);
    EXPECT_TRUE(h.ModesAfter().SameAs(h.ModesBefore())) << h.ModesAfter().Describe();
  }
  {
    TerminalHarness h(Shell("stty -echo"));
    ASSERT_EQ(h.WaitForExit().status, 0);
    EXPECT_FALSE(h.ModesAfter().SameAs(h.ModesBefore()));
    EXPECT_TRUE(h.ModesBefore().modes.c_lflag & ECHO);
    EXPECT_FALSE(h.ModesAfter().modes.c_lflag & ECHO);
  }
}

TEST(TerminalHarness, AutowrapAndPenLeftBehindAreVisible) {
  {
    TerminalHarness h(Shell("true"));
    ASSERT_EQ(h.WaitForExit().status, 0);
    EXPECT_TRUE(h.AutowrapOn());
    EXPECT_TRUE(h.PenIsDefault());
    EXPECT_TRUE(h.LongLineWraps());
  }
  {
    TerminalHarness h(Shell(R"(printf '\033[?7l\033[33;45m')"));
    ASSERT_EQ(h.WaitForExit().status, 0);
    EXPECT_FALSE(h.AutowrapOn());
    EXPECT_FALSE(h.PenIsDefault());
    EXPECT_FALSE(h.LongLineWraps());
  }
  {
    // Blink alone, with both colours at their defaults, already counts as a pen left behind.
    TerminalHarness h(Shell(R"(printf '\033[5m')"));
    ASSERT_EQ(h.WaitForExit().status, 0);
    EXPECT_FALSE(h.PenIsDefault());
  }
}

TEST(TerminalHarness, CursorPositionAndVisibility) {
  TerminalHarness h(Shell(R"(printf '\033[5;10H\033[?25l')"));
  ASSERT_EQ(h.WaitForExit().status, 0);
  // CursorPosition holds the column first, so `\033[5;10H` (row 5, column 10) is {10, 5}.
  EXPECT_EQ(h.Cursor(), (e2e::CursorPosition{10, 5}));
  EXPECT_FALSE(h.CursorVisible());
}

// Two million bytes are far more than a pseudo-terminal buffers, so WaitForExit has to keep
// reading while it waits; otherwise the child would block in a write and never exit.
TEST(TerminalHarness, AChildWritingMuchNeverBlocks) {
  TerminalHarness h(Shell("head -c 2000000 /dev/zero | tr '\\0' x; printf '\\033[2J\\033[Hdone'"));
  ExitResult result = h.WaitForExit();
  EXPECT_EQ(result.status, 0) << result.Describe();
  EXPECT_EQ(h.RowText(1, 1, 4), "done");
  EXPECT_GT(h.RawOutput().size(), 2000000u);
}

TEST(TerminalHarness, WaitForGivesUpOnceTheChildHasEnded) {
  TerminalHarness h(Shell("echo something"));
  auto start = std::chrono::steady_clock::now();
  // The limit of 30 s is far above the 10 s allowed below, so the test passes only if the wait
  // returns because the child ended, not because time ran out.
  EXPECT_FALSE(h.WaitForScreenContaining("never shown", e2e::Milliseconds{30000}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(h.WaitForScreenContaining("something"));
}

TEST(TerminalHarness, DestructionKillsAndReapsARunningChild) {
  pid_t pid = 0;
  {
    TerminalHarness h(Shell("exec sleep 100"));
    pid = h.Pid();
    EXPECT_TRUE(h.StillRunning());
  }
  errno = 0;
  // Signal 0 sends nothing and only checks that the process exists. A killed child not yet reaped
  // would still be found, so ESRCH shows that the destructor did both.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(TerminalHarness, ScreenDumpShowsTextColoursAndBlink) {
  RunOptions options = Shell(R"(printf '\033[31mA\033[0;5;44mb\033[0;38;5;200mc\033[0m\342\226\210\033[2;1H')");
  options.rows = 2;
  options.columns = 5;
  TerminalHarness h(options);
  ASSERT_EQ(h.WaitForExit().status, 0);
  // In the colour maps "." is the default colour and "?" one outside the 16 PC colours, here
  // palette entry 200. A's red (31) shows as 4, b's blue background (44) as 1 with "*" for its
  // blink; the final `\033[2;1H` leaves the cursor at column 1, row 2.
  EXPECT_EQ(h.ScreenDump(),
            "screen 5x2, cursor (1, 2) shown\n"
            "text:\n|Abc█ |\n|     |\n"
            "foreground:\n|4.?..|\n|.....|\n"
            "background:\n|.1...|\n|.....|\n"
            "blink:\n|.*...|\n|.....|\n");
}

}  // namespace

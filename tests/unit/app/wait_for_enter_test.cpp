// The closing prompt: where it stands, in what colours, what is read, and the blank
// screen it leaves.
#include "app/wait_for_enter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "support/test_support.h"

namespace {

// What is left on standard input once the test is over with it (the keys nobody read).
std::string KeysLeft() {
  std::string left;
  char byte;
  while (read(0, &byte, 1) == 1) left += byte;
  return left;
}

TEST(WaitForEnterTest, ShowsThePromptThenLeavesABlankScreen) {
  InitConsoleModelOnly();
  MoveCursor(5, 5);
  WriteText("results");
  SetModelKeys("typed\r");
  WaitForEnter();
  EXPECT_TRUE(ModelScreenBlank());
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(console.cursorRow, 1);
  EXPECT_EQ(console.current, console.normal);
}

// Without a terminal that draws the screen, the 25 rows go out as text when the prompt is
// reached, before any key is read: the prompt in columns 31-47 of row 24, over what the
// screen held. On a terminal that cannot place its cursor the keys are then read up to
// Enter; when standard output is no terminal, none is.
TEST(WaitForEnterTest, PromptStandsInColumns31To47OfRow24) {
  // Rows 1-4 blank, row 5 "results" from column 5, rows 6-23 blank, row 24 the prompt
  // after 30 blanks, row 25 blank: each row without its trailing blanks.
  const std::string expected = std::string(4, '\n') + "    results\n" + std::string(18, '\n') +
                               std::string(30, ' ') + "APPUYEZ SUR ENTER\n" + "\n";
  const struct Case {
    const char* name;
    ScreenWay output;
    std::string keysLeft;
  } cases[] = {
      {"text on a terminal: Enter is read", ScreenWay::TextOnTerminal, "more"},
      {"no terminal: no key is read", ScreenWay::Text, "typed\rmore"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = memfd_create("screen", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    static Writer writer;
    StartWriter(writer, fd);
    InitConsoleModelOnly();
    InitConsole(c.output, ConsoleColors::Shown, writer);
    MoveCursor(5, 5);
    WriteText("results");
    SetModelKeys("typed\rmore");
    WaitForEnter();
    EXPECT_EQ(WrittenText(fd), expected);
    EXPECT_EQ(KeysLeft(), c.keysLeft);
    EXPECT_TRUE(ModelScreenBlank());
    InitConsoleModelOnly();  // the console no longer writes to `fd`
    close(fd);
  }
}

// Text carries no colour: the prompt's shows in what a terminal is sent. Light magenta
// is PC colour 13, bright magenta, SGR 95 (90 + ANSI 5); the normal background, PC 0
// black, is SGR 40.
TEST(WaitForEnterTest, PromptIsLightMagentaOnTheNormalBackground) {
  const int fd = memfd_create("terminal", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The window's size is asked of standard output: /dev/null has none, so the screen is
  // taken as 80x25 whatever the test runs in.
  const int nullFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(nullFd, 0);
  const int savedStdout = dup(1);
  ASSERT_GE(savedStdout, 0);
  ASSERT_EQ(dup2(nullFd, 1), 1);
  static Writer writer;
  StartWriter(writer, fd);
  InitConsoleModelOnly();
  SetModelKeys("");  // the end of input counts as Enter
  RunOutcome outcome = RunUntilStop([&] {
    InitConsole(ScreenWay::Terminal, ConsoleColors::Shown, writer);
    WaitForEnter();
    ShutdownConsole();
  });
  dup2(savedStdout, 1);
  close(savedStdout);
  close(nullFd);
  InitConsoleModelOnly();

  EXPECT_FALSE(outcome.stopped);
  const std::string sent = WrittenText(fd);
  close(fd);
  const std::size_t prompt = sent.find("APPUYEZ SUR ENTER");
  ASSERT_NE(prompt, std::string::npos);
  const std::string pen = "\x1b[0;95;40m";
  ASSERT_GE(prompt, pen.size());
  EXPECT_EQ(sent.substr(prompt - pen.size(), pen.size()), pen);
  // The last cursor move before it: row 24, column 31.
  const std::size_t move = sent.rfind("H", prompt);
  ASSERT_NE(move, std::string::npos);
  const std::size_t moveStart = sent.rfind("\x1b[", move);
  ASSERT_NE(moveStart, std::string::npos);
  EXPECT_EQ(sent.substr(moveStart, move + 1 - moveStart), "\x1b[24;31H");
}

}  // namespace

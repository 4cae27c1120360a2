// The console's model, driven without a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/console.h"
#include "support/test_support.h"

namespace {

// Each test starts from InitConsoleModelOnly, because the tests write to and inspect one global
// console. Cursor, colours or cells left by an earlier test would otherwise change the results.
class ConsoleModelTest : public ::testing::Test {
 protected:
  void SetUp() override { InitConsoleModelOnly(); }
};

struct WriteCase {
  const char* name;
  int startColumn, startRow;
  std::string text;
  int cursorColumn, cursorRow;  // expected cursor afterwards
  // Worked out by looking for "top" at its old place on row 1, so it tells that the rows moved,
  // not by how many.
  bool scrolled;                // row 1's "top" marker moved away
};

TEST_F(ConsoleModelTest, WritingMovesTheCursorWrapsAndScrolls) {
  // The wrap comes as soon as column 80 is filled, not with the next glyph. From column 79, "ab"
  // fills 79 and 80 and leaves the cursor at column 1 of row 4; the "c" of "abc" then lands there
  // and leaves it at column 2.
  const WriteCase cases[] = {
      {"plain text", 5, 3, "abc", 8, 3, false},
      {"past column 80 wraps", 79, 3, "abc", 2, 4, false},
      {"into column 80 goes to the next row", 79, 3, "ab", 1, 4, false},
      {"column 80 of row 25 scrolls", 80, 25, "x", 1, 25, true},
      {"bell does not move", 5, 3, "\a", 5, 3, false},
      {"backspace one left", 5, 3, "\b", 4, 3, false},
      {"backspace stops at column 1", 1, 3, "\b\b", 1, 3, false},
      {"line feed one down, same column", 5, 3, "\n", 5, 4, false},
      {"line feed on row 25 scrolls", 5, 25, "\n", 5, 25, true},
      {"carriage return to column 1", 5, 3, "\r", 1, 3, false},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed for each case, since a case that scrolls moves the marker and would spoil the next
    // one.
    InitConsoleModelOnly();
    MoveCursor(1, 1);
    WriteText("top");
    MoveCursor(static_cast<std::uint8_t>(c.startColumn), static_cast<std::uint8_t>(c.startRow));
    WriteText(c.text);
    EXPECT_EQ(console.cursorColumn, c.cursorColumn);
    EXPECT_EQ(console.cursorRow, c.cursorRow);
    EXPECT_EQ(ModelText(1, 1, 3) != "top", c.scrolled);
  }
}

TEST_F(ConsoleModelTest, ControlBytesDoNotShowAndOthersShowAsGlyphs) {
  MoveCursor(1, 2);
  // The length of 8 keeps the zero byte, where a plain literal would end. The literals are split
  // because C and D are hexadecimal digits and would be read as part of the escape before them.
  // Only the bell takes no cell, hence 7 glyphs.
  WriteText(std::string("A\aB\x1b" "C\x00" "D\xff", 8));
  EXPECT_EQ(ModelText(1, 2, 7), std::string("AB\x1b" "C\x00" "D\xff", 7));
  EXPECT_EQ(console.bellsRung, 1u);
}

// "…", the screen's one glyph beyond code page 437, takes a cell as any glyph does, in
// the current colours, and goes out as U+2026 in the text; byte 0xFF stays itself.
TEST_F(ConsoleModelTest, TheEllipsisIsAGlyphOfItsOwn) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  static Writer writer;
  StartWriter(writer, ends[1]);
  InitConsole(ScreenWay::Text, ConsoleColors::Shown, writer);
  // From column 77, "a", "b" and 0xFF take 77 to 79, which puts the ellipsis in the last column
  // and tests the wrap too.
  MoveCursor(77, 2);
  SetTextColor(14);
  WriteText("ab\xff");
  WriteEllipsis();
  EXPECT_EQ(ModelCell(80, 2).character, kEllipsisGlyph);
  EXPECT_EQ(ModelCell(80, 2).colors.foreground, 14);
  EXPECT_EQ(ModelCell(79, 2).character, 0xFF);
  EXPECT_EQ(console.cursorColumn, 1);  // past column 80, as after any glyph
  EXPECT_EQ(console.cursorRow, 3);
  WriteScreenText(2);
  // Closed before the read so that, with no other write end open, an empty pipe gives 0 and fails
  // the assertion below instead of blocking.
  close(ends[1]);
  char text[256];
  const ssize_t length = read(ends[0], text, sizeof text);
  close(ends[0]);
  ASSERT_GT(length, 0);
  // Columns 1 to 76 were never written and come out as spaces; byte 0xFF comes out as U+00A0.
  EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)), "\n" + std::string(76, ' ') + "ab\u00a0\u2026\n");
}

TEST_F(ConsoleModelTest, ScrollingBringsANewRowInTheCurrentColours) {
  MoveCursor(1, 2);
  WriteText("second");
  SetTextColor(14);
  SetBackColor(1);
  // The glyph in the last cell forces the scroll: "z" goes up to row 24 and "second" from row 2 to
  // row 1.
  MoveCursor(80, 25);
  WriteText("z");
  EXPECT_EQ(ModelText(1, 1, 6), "second");
  EXPECT_EQ(ModelText(80, 24, 1), "z");
  const Cell& fresh = ModelCell(1, 25);
  EXPECT_EQ(fresh.character, ' ');
  EXPECT_EQ(fresh.colors.foreground, 14);
  EXPECT_EQ(fresh.colors.background, 1);
}

TEST_F(ConsoleModelTest, WriteLineEndsTheRowAndScrollsFromRow25) {
  MoveCursor(10, 24);
  WriteLine("abc");
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(console.cursorRow, 25);
  // The second line end comes on row 25, so "abc" moves from row 24 to 23 and "def" from 25 to 24.
  WriteLine("def");
  EXPECT_EQ(console.cursorRow, 25);
  EXPECT_EQ(ModelText(10, 23, 3), "abc");
  EXPECT_EQ(ModelText(1, 24, 3), "def");
}

TEST_F(ConsoleModelTest, InsertLineMovesRowsDownAndLosesRow25) {
  for (std::uint8_t row = 1; row <= 25; ++row) {
    MoveCursor(1, row);
    WriteText(std::to_string(row));
  }
  SetBackColor(4);
  // Column 7 shows that the whole row moves down, including the cells left of the cursor.
  MoveCursor(7, 10);
  InsertLine();
  EXPECT_EQ(ModelText(1, 9, 1), "9");
  EXPECT_EQ(ModelText(1, 10, 2), "  ");
  EXPECT_EQ(ModelCell(40, 10).colors.background, 4);
  EXPECT_EQ(ModelText(1, 11, 2), "10");
  EXPECT_EQ(ModelText(1, 25, 2), "24");
  EXPECT_EQ(console.cursorColumn, 7);
  EXPECT_EQ(console.cursorRow, 10);
}

TEST_F(ConsoleModelTest, MoveCursorOutsideTheScreenDoesNothing) {
  MoveCursor(12, 7);
  // Coordinates count from 1, so 0 is outside as much as 81 or 26.
  const std::uint8_t outside[][2] = {{0, 5}, {81, 5}, {5, 0}, {5, 26}, {255, 255}};
  for (const auto& position : outside) {
    MoveCursor(position[0], position[1]);
    EXPECT_EQ(console.cursorColumn, 12);
    EXPECT_EQ(console.cursorRow, 7);
  }
  MoveCursor(80, 25);
  EXPECT_EQ(console.cursorColumn, 80);
  EXPECT_EQ(console.cursorRow, 25);
}

TEST_F(ConsoleModelTest, TextAndBackgroundColours) {
  struct ColorCase {
    std::uint8_t text;
    std::uint8_t back;
    std::uint8_t foreground, background;
    bool blink;
  };
  // The foreground is the low four bits of the text colour and the background the low three of the
  // other. Any text colour above 15 blinks: 143 is 128 + 15, with the bit of 16 clear, and still
  // does.
  const ColorCase cases[] = {
      {0, 0, 0, 0, false},   {15, 7, 15, 7, false}, {16, 8, 0, 0, true},
      {30, 9, 14, 1, true},  {143, 255, 15, 7, true}, {255, 12, 15, 4, true},
  };
  for (const ColorCase& c : cases) {
    SetTextColor(c.text);
    SetBackColor(c.back);
    // Without int() the byte would be printed as a character.
    EXPECT_EQ(console.current.foreground, c.foreground) << int(c.text);
    EXPECT_EQ(console.current.background, c.background) << int(c.back);
    EXPECT_EQ(console.current.blink, c.blink) << int(c.text);
  }
  // SetBackColor keeps foreground and blinking; SetTextColor keeps the background.
  SetTextColor(20);
  SetBackColor(3);
  EXPECT_EQ(console.current.foreground, 4);
  EXPECT_TRUE(console.current.blink);
  SetTextColor(2);
  EXPECT_EQ(console.current.background, 3);
  EXPECT_FALSE(console.current.blink);
  RestoreNormalColors();
  EXPECT_EQ(console.current, console.normal);
  EXPECT_EQ(console.normal.foreground, kNormalForeground);
  EXPECT_EQ(console.normal.background, kNormalBackground);
  // Once the screen is left, the normal colours are the terminal's own.
  SetTextColor(12);
  // This replaces console.normal itself, not just the current colours.
  UseTerminalColors();
  EXPECT_EQ(console.current, console.normal);
  EXPECT_EQ(console.normal, (CellColors{kDefaultColor, kDefaultColor, false}));
}

TEST_F(ConsoleModelTest, ClearScreenUsesTheCurrentColours) {
  MoveCursor(30, 12);
  WriteText("something");
  SetBackColor(2);
  ClearScreen();
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(console.cursorRow, 1);
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      // ASSERT stops at the first wrong cell instead of reporting every one.
      ASSERT_EQ(ModelCell(column, row).character, ' ');
      ASSERT_EQ(ModelCell(column, row).colors.background, 2);
    }
}

TEST_F(ConsoleModelTest, PausesAreCountedNotSlept) {
  PauseMs(10);
  // A pause of zero still counts as one.
  PauseMs(0);
  PauseMs(65535);
  EXPECT_EQ(consolePauses.count, 3u);
  // The sum, 65545, is more than 16 bits hold, so the total must be kept in a wider type.
  EXPECT_EQ(consolePauses.milliseconds, 10u + 65535u);
}

}  // namespace

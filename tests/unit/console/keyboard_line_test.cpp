// Reading one keyboard line on the model: what is kept, what shows, what is ignored.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/test_support.h"

namespace {

// Each test resets the console model, places the cursor, queues key bytes and lets
// ReadKeyboardLine consume them, then checks the returned line and the model's cells. The
// table-driven test pairs the two results, because a key can be dropped from the line yet leave
// its glyph on screen. The other two tests cover the length limit and the colours of echoed keys.
struct KeyCase {
  const char* name;
  std::string keys;
  std::string kept;   // the line returned
  std::string shown;  // row 5 from column 10 afterwards (10 cells)
};

TEST(KeyboardLineTest, KeysTypedBeforeEnter) {
  // Literals such as "\x7f" "d\r" are split because a hex escape takes every hex digit after it,
  // so an unsplit d would join the escape.
  const KeyCase cases[] = {
      {"plain text", "abc\r", "abc", "abc       "},
      {"line feed ends too", "ab\ncd", "ab", "ab        "},
      {"end of input counts as Enter", "xy", "xy", "xy        "},
      {"backspace removes the last", "abc\x7f" "d\r", "abd", "abd       "},
      {"ctrl-h is backspace too", "ab\bc\r", "ac", "ac        "},
      {"backspace on nothing", "\x7f\x7f" "a\r", "a", "a         "},
      {"lone escape removes all", "abc\x1b", "", "          "},
      {"alt and a key ignored", "a\x1bxb\r", "ab", "ab        "},
      {"cursor keys ignored", "a\x1b[A\x1b[B\x1b[C\x1b[Db\r", "ab", "ab        "},
      {"function keys ignored", "a\x1bOP\x1b[15~\x1b[[Ab\r", "ab", "ab        "},
      {"other control keys ignored", "a\x01\x04\tb\r", "ab", "ab        "},
      {"utf-8 letter kept as its glyph", "\xc3\xa9t\xc3\xa9\r", "\x82t\x82", "\x82t\x82       "},
      // A byte that cannot go on with a sequence ends it and counts as the key it is.
      {"Enter right after Esc: Esc alone, then Enter", "ab\x1b\rcd\r", "", "          "},
      {"Enter inside a CSI", "ab\x1b[1\rcd\r", "ab", "ab        "},
      {"Enter after Esc O", "ab\x1bO\rcd\r", "ab", "ab        "},
      {"Enter after a UTF-8 lead byte", "ab\xe9\rcd\r", "ab", "ab        "},
      {"a letter after a UTF-8 lead byte", "ab\xc3z\r", "abz", "abz       "},
      {"Backspace inside a CSI", "ab\x1b[2\x7f\r", "a", "a         "},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The padding in `shown` expects blank cells after the text, so what an earlier case echoed
    // must be gone.
    InitConsoleModelOnly();
    MoveCursor(10, 5);
    SetModelKeys(c.keys);
    KeyboardLine line = ReadKeyboardLine();
    EXPECT_EQ(std::string(line.View()), c.kept);
    EXPECT_EQ(ModelText(10, 5, 10), c.shown);
    // However the line ended, even by running out of keys, the cursor stands at the start of the
    // next row, not under column 10.
    EXPECT_EQ(console.cursorColumn, 1);
    EXPECT_EQ(console.cursorRow, 6);
  }
}

TEST(KeyboardLineTest, KeepsAtMost126Characters) {
  InitConsoleModelOnly();
  MoveCursor(1, 1);
  SetModelKeys(std::string(130, 'k') + "\r");
  KeyboardLine line = ReadKeyboardLine();
  EXPECT_EQ(line.Length(), 126u);
  // The echo wraps: 80 keys fill row 1 and 46 go on row 2, so columns 47 and 48 stay blank.
  EXPECT_EQ(ModelText(45, 2, 4), "kk  ");  // the 126th key stands in column 46 of row 2
}

TEST(KeyboardLineTest, TypedKeysTakeTheCurrentColours) {
  InitConsoleModelOnly();
  SetTextColor(13);
  MoveCursor(48, 24);
  SetModelKeys("q\r");
  ReadKeyboardLine();
  EXPECT_EQ(ModelCell(48, 24).character, 'q');
  EXPECT_EQ(ModelCell(48, 24).colors.foreground, 13);
  // Only the foreground was set, so the background must still be the normal one.
  EXPECT_EQ(ModelCell(48, 24).colors.background, kNormalBackground);
}

}  // namespace

// The screen model: every write, clear, scroll, inserted line and bell changes `console`
// here and nowhere else. Nothing in this file talks to the terminal; the terminal mirror
// reads the model afterwards.
#include "console/console_internal.h"
#include "text/cp437.h"

ConsoleModel console;

namespace {

void BlankRow(int row) {
  for (Cell& cell : console.cells[row - 1]) cell = Cell{' ', console.current};
}

// Every row moves up one; the new row 25 is blank in the current colours.
void ScrollUp() {
  for (int row = 1; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column)
      console.cells[row - 1][column] = console.cells[row][column];
  BlankRow(kScreenRows);
}

void LineFeed() {
  if (console.cursorRow == kScreenRows)
    ScrollUp();
  else
    ++console.cursorRow;
}

}  // namespace

void ResetConsoleModel() {
  console = ConsoleModel{};
  console.normal = CellColors{kNormalForeground, kNormalBackground, false};
  console.current = console.normal;
  ModelClear();
}

void ModelClear() {
  for (int row = 1; row <= kScreenRows; ++row) BlankRow(row);
  console.cursorColumn = 1;
  console.cursorRow = 1;
}

void ModelNewLine() {
  console.cursorColumn = 1;
  LineFeed();
}

// Bytes 7, 8, 10 and 13 act (bell, one left, one down, to column 1); every other byte
// is a glyph written at the cursor, which then moves on, wrapping after column 80.
void ModelWriteByte(unsigned char byte) {
  switch (byte) {
    case 7:
      ++console.bellsRung;
      return;
    case 8:
      if (console.cursorColumn > 1) --console.cursorColumn;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      console.cursorColumn = 1;
      return;
    default:
      break;
  }
  ModelWriteGlyph(byte);
}

void ModelWriteGlyph(std::uint16_t glyph) {
  console.cells[console.cursorRow - 1][console.cursorColumn - 1] = Cell{glyph, console.current};
  if (console.cursorColumn < kScreenColumns)
    ++console.cursorColumn;
  else
    ModelNewLine();
}

std::string_view GlyphUtf8(std::uint16_t character) {
  if (character == kEllipsisGlyph) return "\u2026";
  return kCp437Utf8[character & 0xFF].View();
}

void ModelInsertLine() {
  for (int row = kScreenRows; row > console.cursorRow; --row)
    for (int column = 0; column < kScreenColumns; ++column)
      console.cells[row - 1][column] = console.cells[row - 2][column];
  BlankRow(console.cursorRow);
}

void ModelEraseBack() {
  if (console.cursorColumn > 1) {
    --console.cursorColumn;
  } else if (console.cursorRow > 1) {
    --console.cursorRow;
    console.cursorColumn = kScreenColumns;
  } else {
    return;
  }
  console.cells[console.cursorRow - 1][console.cursorColumn - 1] = Cell{' ', console.current};
}

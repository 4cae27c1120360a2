// The screen as text, where no terminal draws it (standard output no terminal, a terminal
// that cannot place its cursor, a fatal message on standard error): each cell's glyph in
// UTF-8 (its CP437 glyph or "…", so that no byte of a file goes out as a control
// character), rows without their trailing blanks, a line feed after each, and no escape
// sequence.

#include "console/console_internal.h"
#include "text/cp437.h"
#include "run/writer.h"

namespace {

// One row as text: at most 4 bytes of UTF-8 for each of its cells, and the line feed.
using RowText = BoundedString<kScreenColumns * 4 + 1>;

bool BlankCell(const Cell& cell) { return cell.character < 256 && kCp437Glyph[cell.character] == U' '; }

RowText TextOfRow(int row) {
  const Cell* cells = console.cells[row - 1];
  int end = kScreenColumns;
  while (end > 0 && BlankCell(cells[end - 1])) --end;
  RowText text;
  for (int column = 0; column < end; ++column) text.Append(GlyphUtf8(cells[column].character));
  text.Append('\n');
  return text;
}

}  // namespace

void PutScreenRows(Writer& out, int lastRow) {
  for (int row = 1; row <= lastRow && row <= kScreenRows; ++row) Put(out, TextOfRow(row).View());
}

void WriteScreenText(int lastRow) {
  PutScreenRows(ConsoleWriter(), lastRow);
  Flush(ConsoleWriter());
}

int LastWrittenRow() {
  for (int row = kScreenRows; row >= 1; --row)
    for (const Cell& cell : console.cells[row - 1])
      if (!BlankCell(cell)) return row;
  return 0;
}

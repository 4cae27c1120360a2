// DrawFrame as its steps: the pause and the box characters chosen, the position tested,
// the border traced as one stroke, the full-screen frame closed on row 25, the title.
#include "screen/frame.h"

#include "console/console.h"
#include "text/cp437.h"

namespace {

// The six pieces of one border style.
struct BoxCharacters {
  char vertical;
  char horizontal;
  char topLeft;
  char topRight;
  char bottomLeft;
  char bottomRight;
};

consteval char Piece(const auto& glyph) { return Cp437(glyph).bytes[0]; }

constexpr BoxCharacters kSingleLine{Piece("│"), Piece("─"), Piece("┌"),
                                    Piece("┐"), Piece("└"), Piece("┘")};
constexpr BoxCharacters kDoubleLine{Piece("║"), Piece("═"), Piece("╔"),
                                    Piece("╗"), Piece("╚"), Piece("╝")};

constexpr std::uint16_t kAnimationPauseMs = 10;

// The last row a frame's top-left corner may take; a frame never starts on row 25.
constexpr int kLastTopRow = kScreenRows - 1;

// True for a cell that may be written without scrolling: on the screen, and not the
// bottom-right cell, whose write would push the whole screen up one row.
bool Writable(int column, int row) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return false;
  return !(column == kScreenColumns && row == kScreenRows);
}

// Writes one border character at (column, row) on its own, then pauses. Cells that cannot
// be written are left out, pause included.
void PlacePiece(int column, int row, char piece, std::uint16_t pause) {
  if (!Writable(column, row)) return;
  MoveCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
  WriteText(piece);
  PauseMs(pause);
}

// The border as one clockwise stroke from the bottom-left corner; a later piece
// overwrites an earlier one on the same cell.
void TraceBorder(int column, int row, int bottom, int right, const BoxCharacters& box,
                 std::uint16_t pause) {
  PlacePiece(column, bottom, box.bottomLeft, pause);
  for (int r = bottom - 1; r >= row + 1; --r) PlacePiece(column, r, box.vertical, pause);
  PlacePiece(column, row, box.topLeft, pause);
  for (int c = column + 1; c <= right - 1; ++c) PlacePiece(c, row, box.horizontal, pause);
  PlacePiece(right, row, box.topRight, pause);
  for (int r = row + 1; r <= bottom - 1; ++r) PlacePiece(right, r, box.vertical, pause);
  PlacePiece(right, bottom, box.bottomRight, pause);
  for (int c = right - 1; c >= column + 1; --c) PlacePiece(c, bottom, box.horizontal, pause);
}

// A full-screen frame was traced one row short: a line inserted on its bottom row pushes
// the bottom edge down to row 25 without writing its corner cell, and the two sides are
// closed on the inserted row, which is blank in the border colours.
void ExtendToLastRow(int column, int bottom, int right, const BoxCharacters& box) {
  if (!Writable(column, bottom)) return;
  MoveCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(bottom));
  InsertLine();
  WriteText(box.vertical);
  if (!Writable(right, bottom)) return;
  MoveCursor(static_cast<std::uint8_t>(right), static_cast<std::uint8_t>(bottom));
  WriteText(box.vertical);
}

// The title with a blank on each side, from (column + 2, row) on, as long as it is.
void WriteTitle(int column, int row, std::uint8_t titleFg, std::uint8_t titleBg,
                std::string_view title) {
  if (!Writable(column + 2, row)) return;
  MoveCursor(static_cast<std::uint8_t>(column + 2), static_cast<std::uint8_t>(row));
  SetTextColor(titleFg);
  SetBackColor(titleBg);
  WriteText(' ');
  WriteText(title.substr(0, kFrameTitleCapacity));
  WriteText(' ');
}

}  // namespace

void DrawFrame(std::uint8_t column, std::uint8_t row, std::uint8_t height, std::uint8_t width,
               std::uint8_t frameFg, std::uint8_t frameBg, std::uint8_t titleFg,
               std::uint8_t titleBg, FrameStyle style, std::uint8_t animate,
               std::string_view title) {
  const std::uint16_t pause = animate == 1 ? kAnimationPauseMs : 0;
  const BoxCharacters& box = style == FrameStyle::DoubleLine ? kDoubleLine : kSingleLine;
  const bool fullScreen = width == kScreenColumns && height == kScreenRows;
  const int rows = fullScreen ? kScreenRows - 1 : height;
  if (column < 1 || column > kScreenColumns || row < 1 || row > kLastTopRow) return;

  SetTextColor(frameFg);
  SetBackColor(frameBg);
  const int bottom = row + rows - 1;
  const int right = column + width - 1;
  TraceBorder(column, row, bottom, right, box, pause);
  if (fullScreen) ExtendToLastRow(column, bottom, right, box);
  if (!title.empty()) WriteTitle(column, row, titleFg, titleBg, title);
  RestoreNormalColors();
}

// DrawFrame on the model screen: what each frame leaves in the cells, in which colours,
// and how many pauses it takes.
#include "screen/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_pictures.h"
#include "support/test_support.h"

namespace {

constexpr CellColors kFrameColors{12, 1, false};
constexpr CellColors kTitleColors{14, 2, false};
// Colours set before each call, to see that an early return leaves them alone.
constexpr CellColors kColorsBefore{3, 6, false};

struct FrameCase {
  const char* name;
  std::uint8_t column;
  std::uint8_t row;
  std::uint8_t height;
  std::uint8_t width;
  std::uint8_t style;
  std::uint8_t animate;
  const char* title;
  // The screen from (column, row) on; cells outside the picture stay blank and normal.
  std::vector<const char*> picture;
  std::uint32_t pauses;
  std::uint32_t pausedMs;
};

const FrameCase kCases[] = {
    {"column 0", 0, 5, 3, 5, 1, 1, "", {}, 0, 0},
    {"column 81", 81, 5, 3, 5, 1, 1, "", {}, 0, 0},
    {"row 0", 5, 0, 3, 5, 1, 1, "", {}, 0, 0},
    {"row 25", 5, 25, 1, 5, 1, 1, "Titre", {}, 0, 0},
    {"row 24, height 1", 5, 24, 1, 5, 1, 1, "", {"┌───┘"}, 10, 100},
    {"column 80, width 1", 80, 2, 3, 1, 1, 1, "", {"┐", "│", "┘"}, 6, 60},
    {"height 1", 5, 5, 1, 5, 1, 1, "", {"┌───┘"}, 10, 100},
    {"height 2", 5, 5, 2, 5, 1, 1, "", {"┌───┐", "└───┘"}, 10, 100},
    {"width 1", 5, 5, 4, 1, 1, 1, "", {"┐", "│", "│", "┘"}, 8, 80},
    {"width 1 height 1", 5, 5, 1, 1, 1, 1, "", {"┘"}, 4, 40},
    {"width 2", 5, 5, 4, 2, 1, 1, "", {"┌┐", "││", "││", "└┘"}, 8, 80},
    {"style 0", 5, 5, 3, 4, 0, 0, "", {"┌──┐", "│  │", "└──┘"}, 10, 0},
    {"style 1", 5, 5, 3, 4, 1, 0, "", {"┌──┐", "│  │", "└──┘"}, 10, 0},
    {"style 2", 5, 5, 3, 4, 2, 0, "", {"╔══╗", "║  ║", "╚══╝"}, 10, 0},
    {"style 3", 5, 5, 3, 4, 3, 0, "", {"┌──┐", "│  │", "└──┘"}, 10, 0},
    {"animate 0", 5, 5, 3, 4, 2, 0, "", {"╔══╗", "║  ║", "╚══╝"}, 10, 0},
    {"animate 1", 5, 5, 3, 4, 2, 1, "", {"╔══╗", "║  ║", "╚══╝"}, 10, 100},
    {"animate 2", 5, 5, 3, 4, 2, 2, "", {"╔══╗", "║  ║", "╚══╝"}, 10, 0},
    {"empty title", 5, 5, 3, 12, 1, 0, "", {"┌──────────┐", "│          │", "└──────────┘"}, 26, 0},
    {"title of width - 5", 5, 5, 3, 12, 1, 0, "Abcdefg",
     {"┌─ Abcdefg ┐", "│          │", "└──────────┘"}, 26, 0},
    {"title of width - 4", 5, 5, 3, 12, 1, 0, "Abcdefgh",
     {"┌─ Abcdefgh ", "│          │", "└──────────┘"}, 26, 0},
    {"title past the frame", 5, 5, 3, 12, 2, 0, "Titre trop long",
     {"╔═ Titre trop long ", "║          ║", "╚══════════╝"}, 26, 0},
    {"frame reaching (80, 25) leaves that corner out", 75, 23, 3, 6, 1, 1, "",
     {"┌────┐", "│    │", "└────"}, 13, 130},
    {"frame running off the screen is cut at its edges", 75, 20, 10, 10, 1, 1, "",
     {"┌─────", "│", "│", "│", "│", "│"}, 11, 110},
};

// Whether (column, row) lies in the title with its two blanks, when the frame is drawn.
bool InTitle(const FrameCase& frame, int column, int row) {
  int length = static_cast<int>(std::string_view(frame.title).size());
  if (frame.picture.empty() || length == 0 || row != frame.row) return false;
  return column >= frame.column + 2 && column < frame.column + 2 + length + 2;
}

// The character the picture puts at (column, row), or a blank outside it.
unsigned char PictureAt(const FrameCase& frame, const std::vector<std::string>& rows, int column,
                        int row) {
  int line = row - frame.row;
  int offset = column - frame.column;
  if (line < 0 || line >= static_cast<int>(rows.size()) || offset < 0) return ' ';
  const std::string& text = rows[static_cast<std::size_t>(line)];
  if (offset >= static_cast<int>(text.size())) return ' ';
  return static_cast<unsigned char>(text[static_cast<std::size_t>(offset)]);
}

// Compares the whole screen with the picture: border characters in the frame colours,
// the title and its blanks in the title colours, every other cell blank and normal.
void ExpectScreen(const FrameCase& frame) {
  std::vector<std::string> rows;
  for (const char* line : frame.picture) rows.push_back(BoxRow(line));
  int mismatches = 0;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      Cell expected{PictureAt(frame, rows, column, row), console.normal};
      if (InTitle(frame, column, row))
        expected.colors = kTitleColors;
      else if (expected.character != ' ')
        expected.colors = kFrameColors;
      const Cell& actual = ModelCell(column, row);
      if (actual == expected || ++mismatches > 5) continue;
      ADD_FAILURE() << "cell (" << column << ", " << row << "): character "
                    << int{actual.character} << " in " << int{actual.colors.foreground} << "/"
                    << int{actual.colors.background} << ", expected " << int{expected.character}
                    << " in " << int{expected.colors.foreground} << "/"
                    << int{expected.colors.background};
    }
}

void Draw(const FrameCase& frame) {
  DrawFrame(frame.column, frame.row, frame.height, frame.width, kFrameColors.foreground,
            kFrameColors.background, kTitleColors.foreground, kTitleColors.background,
            static_cast<FrameStyle>(frame.style), frame.animate, frame.title);
}

TEST(DrawFrame, CasesLeaveTheirPictureColoursAndPauses) {
  for (const FrameCase& frame : kCases) {
    SCOPED_TRACE(frame.name);
    InitConsoleModelOnly();
    SetTextColor(kColorsBefore.foreground);
    SetBackColor(kColorsBefore.background);
    Draw(frame);
    ExpectScreen(frame);
    EXPECT_EQ(consolePauses.count, frame.pauses);
    EXPECT_EQ(consolePauses.milliseconds, frame.pausedMs);
    const bool drawn = !frame.picture.empty();
    EXPECT_EQ(console.current, drawn ? console.normal : kColorsBefore);
  }
}

// The stroke ends with the bottom edge drawn leftwards: the cursor stands just after
// its last piece, next to the bottom-left corner.
TEST(DrawFrame, StrokeEndsNextToTheBottomLeftCorner) {
  InitConsoleModelOnly();
  DrawFrame(10, 4, 6, 20, 7, 0, 7, 0, FrameStyle::SingleLine, 0, "");
  EXPECT_EQ(console.cursorColumn, 12);
  EXPECT_EQ(console.cursorRow, 9);
}

// A frame around the whole screen: rows 1-25 and columns 1-80 bordered, nothing
// scrolled, row 24 inserted blank in the border colours, the old row 25 pushed out.
TEST(DrawFrame, FullScreenFrameBordersEveryEdgeWithoutScrolling) {
  InitConsoleModelOnly();
  MoveCursor(10, 12);
  WriteText("milieu");
  MoveCursor(1, 25);
  WriteText("ancienne ligne 25");
  DrawFrame(1, 1, 25, 80, kFrameColors.foreground, kFrameColors.background, 0, 0,
            FrameStyle::DoubleLine, 1, "");

  EXPECT_EQ(ModelRow(1), BoxRow("╔" + Repeat("═", 78) + "╗"));
  for (int row = 2; row <= 23; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ModelText(1, row, 1), BoxRow("║"));
    EXPECT_EQ(ModelText(80, row, 1), BoxRow("║"));
  }
  EXPECT_EQ(ModelRow(24), BoxRow("║" + std::string(78, ' ') + "║"));
  EXPECT_EQ(ModelRow(25), BoxRow("╚" + Repeat("═", 78) + "╝"));
  EXPECT_EQ(ModelText(10, 12, 6), "milieu");
  EXPECT_EQ(ModelCell(10, 12).colors, console.normal);

  for (int column = 1; column <= 80; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(ModelCell(column, 1).colors, kFrameColors);
    EXPECT_EQ(ModelCell(column, 24).colors, kFrameColors);
    EXPECT_EQ(ModelCell(column, 25).colors, kFrameColors);
  }
  EXPECT_EQ(ModelCell(2, 2).colors, console.normal);
  EXPECT_EQ(consolePauses.count, 204u);
  EXPECT_EQ(consolePauses.milliseconds, 2040u);
  EXPECT_EQ(console.current, console.normal);
}

// Only the width 80 and height 25 pair makes a full-screen frame: one column narrower,
// the frame is drawn as it is, its corner on row 25 and no line inserted.
TEST(DrawFrame, OnlyEightyByTwentyFiveIsFullScreen) {
  InitConsoleModelOnly();
  DrawFrame(1, 1, 25, 79, kFrameColors.foreground, kFrameColors.background, 0, 0,
            FrameStyle::SingleLine, 0, "");
  EXPECT_EQ(ModelText(1, 24, 3), BoxRow("│  "));
  EXPECT_EQ(ModelCell(2, 24).colors, console.normal);
  EXPECT_EQ(ModelText(1, 25, 80), BoxRow("└" + Repeat("─", 77) + "┘ "));
  EXPECT_EQ(consolePauses.count, 2u * 23 + 2u * 77 + 4);
}

}  // namespace

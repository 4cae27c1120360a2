// The title screen on the model: every frame, title and banner text in its place and
// colours, the blank cells in the normal colours, and the tracing of the outer frame.
#include "screen/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "box_pictures.h"
#include "support/test_support.h"

namespace {

constexpr CellColors kOuterFrame{4, 0, false};
constexpr CellColors kBannerFrame{12, 0, false};
constexpr CellColors kBanner{14, 0, false};
constexpr CellColors kFrame{5, 0, false};
constexpr CellColors kTitle{9, 0, false};

constexpr int kCreditColumn = 34;
constexpr int kCreditLastColumn = 77;
constexpr std::string_view kCreditEnd = " - 03/1992";

// The screen the title screen should leave, built cell by cell.
struct ExpectedScreen {
  Cell cells[kScreenRows][kScreenColumns];

  ExpectedScreen() {
    for (auto& row : cells)
      for (Cell& cell : row) cell = Cell{' ', console.normal};
  }

  void Put(int column, int row, unsigned char character, CellColors colors) {
    cells[row - 1][column - 1] = Cell{character, colors};
  }

  void PutText(int column, int row, std::string_view text, CellColors colors) {
    for (char character : text) Put(column++, row, static_cast<unsigned char>(character), colors);
  }

  // Corners and edges of a frame; its inside is left as it is.
  void PutFrame(int column, int row, int height, int width, CellColors colors, bool doubleLine) {
    const std::string pieces = BoxRow(doubleLine ? "║═╔╗╚╝" : "│─┌┐└┘");
    auto piece = [&](int index) { return static_cast<unsigned char>(pieces[index]); };
    int bottom = row + height - 1;
    int right = column + width - 1;
    for (int c = column + 1; c < right; ++c) {
      Put(c, row, piece(1), colors);
      Put(c, bottom, piece(1), colors);
    }
    for (int r = row + 1; r < bottom; ++r) {
      Put(column, r, piece(0), colors);
      Put(right, r, piece(0), colors);
    }
    Put(column, row, piece(2), colors);
    Put(right, row, piece(3), colors);
    Put(column, bottom, piece(4), colors);
    Put(right, bottom, piece(5), colors);
  }
};

// The credit line's wording is free; it must follow the version directly, end with the
// date and stay inside the banner frame. Returns it, or an empty text after a failure.
std::string ReadCredit() {
  int last = kCreditLastColumn;
  while (last >= kCreditColumn && ModelCell(last, 3).colors != kBanner) --last;
  std::string credit = ModelText(kCreditColumn, 3, last - kCreditColumn + 1);
  EXPECT_TRUE(credit.ends_with(kCreditEnd)) << credit;
  EXPECT_EQ(ModelCell(kCreditLastColumn + 1, 3).colors, kBannerFrame);
  for (int column = kCreditColumn; column <= last; ++column)
    EXPECT_EQ(ModelCell(column, 3).colors, kBanner) << "column " << column;
  return credit;
}

ExpectedScreen TitleScreenLayout(std::string_view credit) {
  ExpectedScreen screen;
  screen.PutFrame(1, 1, 25, 80, kOuterFrame, true);
  // Row 24 was inserted in the outer frame's colours: its blanks stand on black.
  for (int column = 2; column <= 79; ++column) screen.Put(column, 24, ' ', kOuterFrame);
  screen.PutFrame(3, 2, 3, 76, kBannerFrame, true);
  screen.PutText(10, 3, "ZENTIK VIVAX ", kBanner);
  screen.PutText(23, 3, "Version 1.5", kBanner);
  screen.PutText(kCreditColumn, 3, credit, kBanner);
  screen.PutFrame(3, 5, 10, 76, kFrame, false);
  screen.PutText(5, 5, " Configuration ", kTitle);
  screen.PutFrame(3, 15, 9, 76, kFrame, false);
  screen.PutText(5, 15, " Analyse ", kTitle);
  screen.PutFrame(4, 17, 5, 35, kFrame, false);
  screen.PutFrame(43, 17, 5, 35, kFrame, false);
  return screen;
}

TEST(ShowTitleScreen, DrawsTheWholeLayoutCellByCell) {
  InitConsoleModelOnly();
  // Whatever was on the screen before is cleared first.
  MoveCursor(20, 10);
  WriteText("avant");
  ShowTitleScreen();

  const ExpectedScreen expected = TitleScreenLayout(ReadCredit());
  int mismatches = 0;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& want = expected.cells[row - 1][column - 1];
      const Cell& got = ModelCell(column, row);
      if (got == want || ++mismatches > 8) continue;
      ADD_FAILURE() << "cell (" << column << ", " << row << "): character " << int{got.character}
                    << " in " << int{got.colors.foreground} << "/" << int{got.colors.background}
                    << ", expected " << int{want.character} << " in "
                    << int{want.colors.foreground} << "/" << int{want.colors.background};
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(console.current, console.normal);
}

// The rows as they read, for the places the later phases rely on.
TEST(ShowTitleScreen, RowsReadAsDrawn) {
  InitConsoleModelOnly();
  ShowTitleScreen();
  EXPECT_EQ(ModelRow(1), BoxRow("╔" + Repeat("═", 78) + "╗"));
  EXPECT_EQ(ModelText(1, 3, 33), BoxRow("║ ║      ZENTIK VIVAX Version 1.5"));
  EXPECT_EQ(ModelText(1, 5, 21), BoxRow("║ ┌─ Configuration ──"));
  EXPECT_EQ(ModelText(1, 15, 15), BoxRow("║ ┌─ Analyse ──"));
  EXPECT_EQ(ModelRow(18), BoxRow("║ ││" + std::string(33, ' ') + "│    │" + std::string(33, ' ') +
                                 "││ ║"));
  EXPECT_EQ(ModelRow(24), BoxRow("║" + std::string(78, ' ') + "║"));
  EXPECT_EQ(ModelRow(25), BoxRow("╚" + Repeat("═", 78) + "╝"));
}

// Only the outer frame is traced slowly: 204 pieces with 10 ms after each. Every other
// piece still takes its pause of 0 ms.
TEST(ShowTitleScreen, OnlyTheOuterFrameIsAnimated) {
  InitConsoleModelOnly();
  ShowTitleScreen();
  EXPECT_EQ(consolePauses.milliseconds, 204u * 10);
  const std::uint32_t quietPieces = 154 + 168 + 166 + 76 + 76;  // banner, two big, two inner
  EXPECT_EQ(consolePauses.count, 204u + quietPieces);
}

}  // namespace

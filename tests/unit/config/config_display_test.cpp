// The configuration summary on the model screen.
#include "config/config_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace {

// An 80-column row holding `text` from `column`, blank elsewhere.
std::string RowWith(std::vector<std::pair<int, std::string>> pieces) {
  std::string row(80, ' ');
  for (const auto& [column, text] : pieces) row.replace(column - 1, text.size(), text);
  return row;
}

std::string Cp(std::string_view text) { return std::string(text); }

void SetExample() {
  settings = Settings{};
  settings.cfgDateText.Assign("5/3/1992");
  settings.cfgTimeText.Assign("9:05");
  settings.logPath.Assign("C:\\QMODEM\\QMODEM.LOG");
  settings.prefix.Assign("02");
  settings.unitPrice = 4.8;
  settings.vatRate = 19.5;
  settings.usDateFormat = true;
  settings.startDate = PeriodDayOf("01/03/92");
  settings.endDate = PeriodDayOf("31/03/92");
  zoneTable = ZoneTable{};
  zoneTable.entries[0].Assign("03");
  zoneTable.entries[1].Assign("015");
  zoneTable.entries[2].Assign("016");
}

// The screen before ShowConfig is blank on blue, so that every cell it writes (on the
// normal background) tells from those it leaves.
void StartOnBlue() {
  InitConsoleModelOnly();
  SetBackColor(1);
  ClearScreen();
  RestoreNormalColors();
}

bool Written(int column, int row) { return ModelCell(column, row).colors.background != 1; }

TEST(ConfigDisplayTest, TheExampleFillsRowsSixToThirteen) {
  SetExample();
  StartOnBlue();
  ShowConfig();
  EXPECT_EQ(ModelRow(6), RowWith({{5, Cp(Cp437("Dernière modification du fichier ZENTIK.CFG: le 5/3/1992 à 9:05"))}}));
  EXPECT_EQ(ModelRow(7), std::string(80, ' '));
  EXPECT_EQ(ModelRow(8), RowWith({{5, "Fichier \"log\": C:\\QMODEM\\QMODEM.LOG"}}));
  EXPECT_EQ(ModelRow(9), RowWith({{5, "Format de la date dans le \"LOG\": MM/JJ/AA"}}));
  EXPECT_EQ(ModelRow(10), RowWith({{5, Cp(Cp437("Date de début: 01/03/92"))}, {35, "Date de fin: 31/03/92"}}));
  EXPECT_EQ(ModelRow(11), RowWith({{5, Cp(Cp437("Votre préfixe: 02"))},
                                   {35, Cp(Cp437("Unité: 4.80 frs"))},
                                   {60, "Tva: 19.50 %"}}));
  EXPECT_EQ(ModelRow(12), RowWith({{5, Cp(Cp437("Zones contiguës: "))}}));
  EXPECT_EQ(ModelRow(13), RowWith({{5, "03 015 016"}}));
  // The codes, each with its blank, and one blank for the first empty entry.
  for (int column = 5; column <= 16; ++column) EXPECT_TRUE(Written(column, 13)) << column;
  EXPECT_FALSE(Written(17, 13));
  EXPECT_EQ(console.cursorColumn, 17);
  EXPECT_EQ(console.cursorRow, 13);
  // Light grey on the normal background, and the normal colours again afterwards.
  EXPECT_EQ(ModelCell(5, 6).colors.foreground, 7);
  EXPECT_EQ(ModelCell(5, 6).colors.background, console.normal.background);
  EXPECT_EQ(ModelCell(60, 11).colors.foreground, 7);
  EXPECT_EQ(console.current, console.normal);
  // A two-character prefix: nothing is written on row 11 from column 22 to 34.
  for (int column = 22; column < 35; ++column) EXPECT_FALSE(Written(column, 11)) << column;
  for (int row : {1, 2, 3, 4, 5, 14, 15, 25}) EXPECT_EQ(ModelRow(row), std::string(80, ' ')) << row;
}

TEST(ConfigDisplayTest, DayMonthFormatNegativePriceAndLongPath) {
  SetExample();
  settings.usDateFormat = false;
  settings.unitPrice = -1;
  settings.vatRate = 5;
  settings.prefix.Assign("015");
  settings.logPath.Assign("C:" + std::string(38, 'L'));
  settings.cfgDateText.Assign("14/11/1991");
  settings.cfgTimeText.Assign("14:30");
  StartOnBlue();
  ShowConfig();
  EXPECT_EQ(ModelText(53, 6, 20), "14/11/1991 \x85 14:30  ");
  EXPECT_EQ(ModelText(20, 8, 40), settings.logPath.View());
  EXPECT_TRUE(Written(59, 8));
  EXPECT_FALSE(Written(60, 8));
  EXPECT_EQ(ModelText(38, 9, 9), "JJ/MM/AA ");
  EXPECT_EQ(ModelText(20, 11, 4), "015 ");
  EXPECT_EQ(ModelText(42, 11, 10), "-1.00 frs ");
  EXPECT_EQ(ModelText(65, 11, 7), "5.00 % ");
}

// The log of the command line, a Linux path, in place of the configured one on row 8:
// each character as its CP437 glyph, "?" for one that CP437 lacks, up to column 76 at
// most; a longer one ends with "…" in column 76, a blank still before the border.
TEST(ConfigDisplayTest, TheLogOfTheCommandLineIsShownCutToItsRoom) {
  const std::string fits(57, 'f');
  struct Case {
    const char* name;
    std::string path;     // UTF-8
    std::string shown;    // from column 20, CP437 (the "…" as kEllipsisInText)
    int lastColumn;       // the last cell written
  } cases[] = {
      {"a short path", "/var/log/qmodem.log", "/var/log/qmodem.log", 38},
      {"accents of CP437", "/home/hélène/journal-été.log", Cp(Cp437("/home/hélène/journal-été.log")), 47},
      {"what CP437 lacks", "/srv/€/日本/œ.log", "/srv/?/?" "?/?.log", 34},
      {"controls, bytes not UTF-8, the glyphs that act", "/a\x1b[2J\xe9\xe2\x80\xae\xe2\x80\xa2\xe2\x99\xaa.log",
       "/a?[2J????.log", 33},
      {"exactly its room", fits, fits, 76},
      {"one more", fits + "g", fits.substr(0, 56) + std::string(kEllipsisInText), 76},
      {"as long as the system takes", "/" + std::string(4094, 'l'), "/" + std::string(55, 'l') + std::string(kEllipsisInText),
       76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetExample();
    settings.commandLineLog.Assign(c.path);
    StartOnBlue();
    ShowConfig();
    EXPECT_EQ(ModelText(5, 8, 15), "Fichier \"log\": ");
    EXPECT_EQ(ModelText(20, 8, c.lastColumn - 19), c.shown);
    EXPECT_TRUE(Written(c.lastColumn, 8));
    EXPECT_FALSE(Written(c.lastColumn + 1, 8));
    EXPECT_EQ(ModelRow(9).substr(4, 33), "Format de la date dans le \"LOG\": ") << "row 9 untouched";
  }
  settings = Settings{};
}

TEST(ConfigDisplayTest, AnEmptyTableWritesOneBlank) {
  SetExample();
  zoneTable = ZoneTable{};
  StartOnBlue();
  ShowConfig();
  EXPECT_EQ(ModelRow(13), std::string(80, ' '));
  EXPECT_TRUE(Written(5, 13));
  EXPECT_FALSE(Written(6, 13));
  EXPECT_EQ(console.cursorColumn, 6);
}

TEST(ConfigDisplayTest, AFullTableWritesAllTwentyCodesAndNoMoreBlanks) {
  SetExample();
  std::string expected;
  for (std::size_t i = 0; i < kZoneCount; ++i) {
    zoneTable.entries[i].Assign(std::string(1, static_cast<char>('A' + i)) + "2");
    expected += std::string(zoneTable.entries[i].View()) + " ";
  }
  StartOnBlue();
  ShowConfig();
  EXPECT_EQ(ModelText(5, 13, 60), expected);
  EXPECT_FALSE(Written(65, 13));
  EXPECT_EQ(console.cursorColumn, 65);

  // Twenty codes of three run past the frame and go on at the start of row 14.
  std::string wide;
  for (std::size_t i = 0; i < kZoneCount; ++i) {
    zoneTable.entries[i].Assign("0" + std::to_string(10 + i));
    wide += std::string(zoneTable.entries[i].View()) + " ";
  }
  StartOnBlue();
  ShowConfig();
  EXPECT_EQ(ModelText(5, 13, 76), wide.substr(0, 76));
  EXPECT_EQ(ModelText(1, 14, 4), wide.substr(76));
  EXPECT_EQ(console.cursorColumn, 5);
  EXPECT_EQ(console.cursorRow, 14);
}

}  // namespace

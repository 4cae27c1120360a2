// The breakdowns of the bill (--par-mois, --par-an, --par-numero): each row of the table
// and of its CSV for small logs, the numbers' names, the rows adding up to the totals
// row, which is the screen's bill, the same in every table, and with which the costs of
// the list of calls agree; the table of numbers past its capacity; what the bar shows.
#include "bill/month_sums.h"
#include "bill/number_sums.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "outputs/bill_table.h"
#include "outputs/call_list.h"
#include "bill/log_scanner.h"
#include "bill/totals.h"
#include "config/number_names.h"
#include "config/settings.h"
#include "support/test_support.h"
#include "system/character_width.h"
#include "text/utf8.h"

namespace {

const std::string kMonthHeader =
    "mois;communications;normales;double durée;unités zonales;interzonales A;interzonales B;secondes;coût;"
    "TVA comprise";
// The numbers' CSV ends with a column of names, empty for a number without one and in
// the totals row.
const std::string kYearHeader =
    "année;communications;normales;double durée;unités zonales;interzonales A;interzonales B;secondes;coût;"
    "TVA comprise";
const std::string kNumberHeader =
    "numéro;communications;normales;double durée;unités zonales;interzonales A;interzonales B;secondes;coût;"
    "TVA comprise;nom";

// Unit price 1.5, VAT 18.6 %, zones 03 and 015; January to March 1992, day first. The
// calls, and what each costs:
//   15/01/92 (Wed) 10:00  5123456    00:06:01  normal, zonal, 361 s, 2 units, 3 frs
//   20/01/92 (Mon) 19:00  016123456  00:00:41  double durée, B, 41 s, 1 unit, 2 frs
//   22/01/92              078123456            never charged
//   10/03/92 (Tue) 10:00  5123456    00:12:01  normal, zonal, 721 s, 3 units, 5 frs (4.5)
//   11/03/92              0032...              never charged
//   12/03/92 (Thu) 10:00  015123456  00:03:01  normal, A, 181 s, 2 units, 3 frs
//   13/03/92 (Fri) 10:00  5551234    00:00:00  no unit: 0 frs, on no row
// No call in February.
const std::vector<std::string> kQuarterLog = {
    "09:00:00  15/01/92  Qmodem 4.3 started",
    ConnectionLine("15/01/92"), NumberLine("51 23 45 6"), EndLine("00:06:01", "15/01/92"),
    ConnectionLine("20/01/92", "19:00:00"), NumberLine("(016) 12 34 56"), EndLine("00:00:41", "20/01/92"),
    ConnectionLine("22/01/92"), NumberLine("078 12 34 56"), EndLine("00:30:00", "22/01/92"),
    ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:12:01"),
    ConnectionLine("11/03/92"), NumberLine("00 32 2 123 45 67"), EndLine("00:10:00", "11/03/92"),
    ConnectionLine("12/03/92"), NumberLine("015 12 34 56"), EndLine("00:03:01", "12/03/92"),
    ConnectionLine("13/03/92"), NumberLine("555 12 34"), EndLine("00:00:00", "13/03/92"),
};
const std::string kQuarterTotals = "total;4;3;1;5;2;1;1304;13;15";
// The same figures in the numbers' CSV, whose first column is always quoted.
const std::string kQuarterNumberTotals = "\"total\";4;3;1;5;2;1;1304;13;15;";

class BreakdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsoleModelOnly();
    UseListSettings("01/01/92", "31/03/92");
    outputFd_ = memfd_create("breakdown", MFD_CLOEXEC);
    ASSERT_GE(outputFd_, 0);
  }
  void TearDown() override {
    CloseLog();
    close(outputFd_);
    settings = Settings{};
    zoneTable = ZoneTable{};
    totals = Totals{};
    TestNumberNames() = NumberNames{};
    ClearReport();
  }

  // The names of the file of `bytes` for the breakdowns that follow.
  void UseNames(const std::string& bytes) {
    directory_.WriteFile("noms.txt", bytes);
    RunOutcome outcome = RunUntilStop([this] { ReadNumberNames(TestNumberNames(), directory_.FilePath("noms.txt"), ""); });
    ASSERT_FALSE(outcome.stopped) << Report();
  }

  // Scans `logLines` as the run of a breakdown does and writes it out, as CSV or as the
  // table; the lines written.
  std::vector<std::string> Breakdown(const std::vector<std::string>& logLines, OutputKind kind, bool csv) {
    directory_.WriteFile("QMODEM.LOG", CrLfLines(logLines));
    directory_.Enter();
    RunOutcome outcome = RunUntilStop([&] {
      OpenLog();
      WriteOutputOf(kind, csv ? OutputForm::Csv : OutputForm::Text, outputFd_);
      CloseLog();
    });
    EXPECT_FALSE(outcome.stopped);
    return WrittenLines();
  }

  // The totals row of the month table's CSV (--par-mois --csv) of the same log, the
  // bill's figures; the costs of the list of calls (--csv) of that log must add up to its
  // cost.
  std::string MonthCsvTotals(const std::vector<std::string>& logLines) {
    const std::vector<std::string> months = Breakdown(logLines, OutputKind::MonthTable, true);
    if (months.empty()) return "";
    directory_.WriteFile("QMODEM.LOG", CrLfLines(logLines));
    RunOutcome outcome = RunUntilStop([&] {
      OpenLog();
      WriteOutputOf(OutputKind::CallList, OutputForm::Csv, outputFd_);
      CloseLog();
    });
    EXPECT_FALSE(outcome.stopped);
    const std::vector<std::string> list = WrittenLines();
    std::int64_t listCost = 0;
    // The cost is the field before the last, the name, which holds no ";" here.
    for (std::size_t row = 1; row < list.size(); ++row) {
      const std::string beforeName = list[row].substr(0, list[row].rfind(';'));
      listCost += std::stoll(beforeName.substr(beforeName.rfind(';') + 1));
    }
    const std::string& totalsRow = months.back();
    std::size_t costAt = 0;
    for (int field = 0; field < 8; ++field) costAt = totalsRow.find(';', costAt) + 1;
    EXPECT_EQ(std::to_string(listCost), totalsRow.substr(costAt, totalsRow.find(';', costAt) - costAt))
        << "the costs of the list of calls against " << totalsRow;
    return totalsRow;
  }

  // What was written since the last call, line by line; the output is emptied.
  std::vector<std::string> WrittenLines() {
    const std::string text = WrittenText(outputFd_);
    EXPECT_EQ(ftruncate(outputFd_, 0), 0);
    lseek(outputFd_, 0, SEEK_SET);
    return LinesEndedByLineFeeds(text);
  }

  TempDir directory_;
  int outputFd_ = -1;
};

// The rule above the totals row, as wide as the table's columns.
std::string Rule(std::size_t columns) {
  std::string rule;
  for (std::size_t i = 0; i < columns; ++i) rule += "─";
  return rule;
}

// The fields of a CSV line (the breakdowns' labels are quoted, but hold no ";").
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t end; (end = line.find(';', start)) != std::string::npos; start = end + 1)
    fields.push_back(line.substr(start, end - start));
  fields.push_back(line.substr(start));
  return fields;
}

// Each of the nine figures of the rows between the header and the totals row adds up to
// the totals row's, but the amount with VAT, which each row rounds on its own. The
// label and the ten figures, and in the numbers' CSV the name after them.
void ExpectRowsAddUpToTheTotals(const std::vector<std::string>& csv) {
  ASSERT_GE(csv.size(), 2u);
  std::vector<std::string> totalsRow = Fields(csv.back());
  ASSERT_EQ(totalsRow.size(), Fields(csv.front()).size());
  ASSERT_EQ(totalsRow.size(), csv.front().starts_with("numéro") ? 11u : 10u);
  for (std::size_t field = 1; field < 9; ++field) {
    std::int64_t sum = 0;
    for (std::size_t row = 1; row + 1 < csv.size(); ++row) sum += std::stoll(Fields(csv[row]).at(field));
    EXPECT_EQ(std::to_string(sum), totalsRow[field]) << "field " << field;
  }
}

// Month by month over the period's three months, February without a call: its row shows zeros. The
// free numbers and the call of no unit are on no row; 5123456, dialled in January and in
// March, counts in both months.
TEST_F(BreakdownTest, MonthByMonthEveryMonthFromTheFirstCallToTheLast) {
  const std::vector<std::string> csv = Breakdown(kQuarterLog, OutputKind::MonthTable, true);
  EXPECT_EQ(csv, (std::vector<std::string>{kMonthHeader,
                                           "1992-01;2;1;1;2;0;1;402;5;6",
                                           "1992-02;0;0;0;0;0;0;0;0;0",
                                           "1992-03;2;2;0;3;2;0;902;8;9",
                                           kQuarterTotals}));
  ExpectRowsAddUpToTheTotals(csv);
  EXPECT_EQ(kQuarterTotals, MonthCsvTotals(kQuarterLog));

  // The table: the dearest month fills the bar's 14 columns, January's 5 francs of 8 take
  // 9 (8.75), February none.
  EXPECT_EQ(Breakdown(kQuarterLog, OutputKind::MonthTable, false),
            (std::vector<std::string>{
                "Note ZRK par mois du 01/01/92 au 31/03/92 (francs, TVA 18,6%)",
                "",
                "Mois     Comm.     Durée  Zon.  Int.A  Int.B  Coût  TTC",
                "01/1992      2  00:06:42     2      0      1     5    6  █████████",
                "02/1992      0  00:00:00     0      0      0     0    0",
                "03/1992      2  00:15:02     3      2      0     8    9  ██████████████",
                Rule(55),
                "Total        4  00:21:44     5      2      1    13   15",
            }));
}

// Calls out of date order: the rows are still the calendar months from the earliest call
// to the latest, whichever comes first in the log, February without a call among them.
//   12/03/92 (Thu) 10:00  015123456  00:03:01  normal, A, 181 s, 2 units, 3 frs
//   15/01/92 (Wed) 10:00  5123456    00:06:01  normal, zonal, 361 s, 2 units, 3 frs
//   10/03/92 (Tue) 10:00  5123456    00:12:01  normal, zonal, 721 s, 3 units, 5 frs (4.5)
//   20/12/91 (Fri) 10:00  5123456    00:06:00  normal, zonal, 360 s, 1 unit, 2 frs (1.5);
//                                              in the second log only, its period from
//                                              01/12/91
// With VAT at 18.6 %: 2 frs 2.372, 2; 3 frs 3.558, 4; 8 frs 9.488, 9; 11 frs 13.046, 13;
// 13 frs 15.418, 15.
TEST_F(BreakdownTest, MonthsInCalendarOrderWhateverOrderTheCallsCome) {
  const std::vector<std::string> marchThenJanuary = {
      ConnectionLine("12/03/92"), NumberLine("015 12 34 56"), EndLine("00:03:01", "12/03/92"),
      ConnectionLine("15/01/92"), NumberLine("51 23 45 6"), EndLine("00:06:01", "15/01/92"),
      ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:12:01"),
  };
  std::vector<std::string> thenDecember = marchThenJanuary;
  for (const std::string& line :
       {ConnectionLine("20/12/91"), NumberLine("5123456"), EndLine("00:06:00", "20/12/91")})
    thenDecember.push_back(line);
  const struct Case {
    const char* name;
    const std::vector<std::string>& log;
    const char* startDate;
    std::vector<std::string> rows;  // the CSV's, between its header and its totals row
    std::string totalsRow;
    std::vector<std::string> labels;  // the table's, in its first 7 columns
  } cases[] = {
      {"March, January, March", marchThenJanuary, "01/01/92",
       {"1992-01;1;1;0;2;0;0;361;3;4", "1992-02;0;0;0;0;0;0;0;0;0", "1992-03;2;2;0;3;2;0;902;8;9"},
       "total;3;3;0;5;2;0;1263;11;13",
       {"01/1992", "02/1992", "03/1992"}},
      {"then December of the year before", thenDecember, "01/12/91",
       {"1991-12;1;1;0;1;0;0;360;2;2", "1992-01;1;1;0;2;0;0;361;3;4", "1992-02;0;0;0;0;0;0;0;0;0",
        "1992-03;2;2;0;3;2;0;902;8;9"},
       "total;4;4;0;6;2;0;1623;13;15",
       {"12/1991", "01/1992", "02/1992", "03/1992"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.startDate = PeriodDayOf(c.startDate);
    std::vector<std::string> expected = {kMonthHeader};
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    expected.push_back(c.totalsRow);
    const std::vector<std::string> csv = Breakdown(c.log, OutputKind::MonthTable, true);
    EXPECT_EQ(csv, expected);
    EXPECT_EQ(c.totalsRow, MonthCsvTotals(c.log));

    // The table: the title, a blank line and the header, the months, the rule and the
    // totals.
    const std::vector<std::string> table = Breakdown(c.log, OutputKind::MonthTable, false);
    ASSERT_EQ(table.size(), 3 + c.labels.size() + 2);
    for (std::size_t row = 0; row < c.labels.size(); ++row)
      EXPECT_EQ(table[3 + row].substr(0, 7), c.labels[row]) << table[3 + row];
    EXPECT_EQ(table.back().substr(0, 5), "Total");
  }
}

// Year by year, each year its months added up, every year from the first call's to the
// last's; each row rounds its own amount with VAT. With a period of real dates the months
// and years run from 1999 into 2000, the calls outside it on no row.
TEST_F(BreakdownTest, YearByYearTheMonthsAddedUp) {
  std::vector<std::string> csv = Breakdown(kQuarterLog, OutputKind::YearTable, true);
  EXPECT_EQ(csv, (std::vector<std::string>{kYearHeader, "1992;4;3;1;5;2;1;1304;13;15", kQuarterTotals}));
  EXPECT_EQ(csv.back(), MonthCsvTotals(kQuarterLog));

  // 20/12/91 (Fri) 10:00 5123456 00:06:00: 1 unit, 2 frs (1.5); then 1992's three calls of
  // 11 frs, 13.046 with VAT, 13.
  const std::vector<std::string> log = {
      ConnectionLine("12/03/92"), NumberLine("015 12 34 56"), EndLine("00:03:01", "12/03/92"),
      ConnectionLine("20/12/91"), NumberLine("5123456"), EndLine("00:06:00", "20/12/91"),
      ConnectionLine("15/01/92"), NumberLine("51 23 45 6"), EndLine("00:06:01", "15/01/92"),
      ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:12:01"),
  };
  settings.startDate = PeriodDayOf("01/12/91");
  csv = Breakdown(log, OutputKind::YearTable, true);
  EXPECT_EQ(csv, (std::vector<std::string>{kYearHeader, "1991;1;1;0;1;0;0;360;2;2", "1992;3;3;0;5;2;0;1263;11;13",
                                           "total;4;4;0;6;2;0;1623;13;15"}));
  ExpectRowsAddUpToTheTotals(csv);
  EXPECT_EQ(csv.back(), MonthCsvTotals(log));
  // The table: the year in the first column, the dearest year's bar the 16 columns that
  // 71 leaves, 1991's 2 francs of 11 taking 2.9, to the nearest half 3.
  EXPECT_EQ(Breakdown(log, OutputKind::YearTable, false),
            (std::vector<std::string>{
                "Note ZRK par année du 01/12/91 au 31/03/92 (francs, TVA 18,6%)",
                "",
                "Année  Comm.     Durée  Zon.  Int.A  Int.B  Coût  TTC",
                "1991       1  00:06:00     1      0      0     2    2  ███",
                "1992       3  00:21:03     5      2      0    11   13  ████████████████",
                Rule(53),
                "Total      4  00:27:03     6      2      0    13   15",
            }));

  // From 01/12/1999 to 31/01/2000 by the real dates: 31/12/99, a Friday, 361 s, 2 units,
  // 3 frs (3.558, 4 with VAT); 01/01/00, a Saturday and New Year's Day, 361 s at double
  // durée, 1 unit, 2 frs (1.5; 2.372, 2). The calls of 1992 and of February 2000 are out.
  const std::vector<std::string> across2000 = {
      ConnectionLine("15/01/92"), NumberLine("5123456"), EndLine("00:06:01", "15/01/92"),
      ConnectionLine("31/12/99"), NumberLine("5123456"), EndLine("00:06:01", "31/12/99"),
      ConnectionLine("01/01/00"), NumberLine("5123456"), EndLine("00:06:01", "01/01/00"),
      ConnectionLine("01/02/00"), NumberLine("5123456"), EndLine("00:06:01", "01/02/00"),
  };
  settings.startDate = PeriodDayOf("01/12/1999");
  settings.endDate = PeriodDayOf("31/01/2000");
  settings.realDates = true;
  EXPECT_EQ(Breakdown(across2000, OutputKind::YearTable, true),
            (std::vector<std::string>{kYearHeader, "1999;1;1;0;2;0;0;361;3;4", "2000;1;0;1;1;0;0;361;2;2",
                                      "total;2;1;1;3;0;0;722;5;6"}));
  EXPECT_EQ(Breakdown(across2000, OutputKind::MonthTable, true),
            (std::vector<std::string>{kMonthHeader, "1999-12;1;1;0;2;0;0;361;3;4", "2000-01;1;0;1;1;0;0;361;2;2",
                                      "total;2;1;1;3;0;0;722;5;6"}));
}

// Number by number, the dearest first: a number dialled in two months has one row; the
// free numbers and the call of no unit have none.
TEST_F(BreakdownTest, NumberByNumberTheDearestFirst) {
  const std::vector<std::string> csv = Breakdown(kQuarterLog, OutputKind::NumberTable, true);
  EXPECT_EQ(csv, (std::vector<std::string>{kNumberHeader,
                                           "\"5123456\";2;2;0;5;0;0;1082;8;9;",
                                           "\"015123456\";1;1;0;0;2;0;181;3;4;",
                                           "\"016123456\";1;0;1;0;0;1;41;2;2;",
                                           kQuarterNumberTotals}));
  ExpectRowsAddUpToTheTotals(csv);
  EXPECT_EQ(kQuarterTotals, MonthCsvTotals(kQuarterLog));

  EXPECT_EQ(Breakdown(kQuarterLog, OutputKind::NumberTable, false),
            (std::vector<std::string>{
                "Note ZRK par numéro du 01/01/92 au 31/03/92 (francs, TVA 18,6%)",
                "",
                "Numéro     Comm.     Durée  Zon.  Int.A  Int.B  Coût  TTC",
                "5123456        2  00:18:02     5      0      0     8    9  ████████████",
                "015123456      1  00:03:01     0      2      0     3    4  ████▌",
                "016123456      1  00:00:41     0      0      1     2    2  ███",
                Rule(57),
                "Total          4  00:21:44     5      2      1    13   15",
            }));
}

// The numbers' names, a column after the number: as wide as the longest name, the bar
// taking what is left of 80; the bar gives way first, and a name is cut with "…" only
// when the figures leave less room than it needs. A number without a name, and the
// totals row, leave the column blank. In the CSV the name is the last field, in full.
TEST_F(BreakdownTest, NumberByNumberWithTheirNames) {
  // The columns but the names take 57; 80 - 57 - 2 leaves 21 for the names, fewer than
  // the longest takes (37): it is cut, and no bar is left.
  UseNames("51 23 45 6  Mairie\n015-12-34-56 Club télématique de la vallée du Loir\n"
           "(016) 12 34 56\tLe club du coin\n078 12 34 56 Vert\n");
  EXPECT_EQ(Breakdown(kQuarterLog, OutputKind::NumberTable, false),
            (std::vector<std::string>{
                "Note ZRK par numéro du 01/01/92 au 31/03/92 (francs, TVA 18,6%)",
                "",
                "Numéro     Nom                    Comm.     Durée  Zon.  Int.A  Int.B  Coût  TTC",
                "5123456    Mairie                     2  00:18:02     5      0      0     8    9",
                "015123456  Club télématique de …      1  00:03:01     0      2      0     3    4",
                "016123456  Le club du coin            1  00:00:41     0      0      1     2    2",
                Rule(80),
                "Total                                 4  00:21:44     5      2      1    13   15",
            }));
  const std::vector<std::string> csv = Breakdown(kQuarterLog, OutputKind::NumberTable, true);
  EXPECT_EQ(csv, (std::vector<std::string>{kNumberHeader,
                                           "\"5123456\";2;2;0;5;0;0;1082;8;9;Mairie",
                                           "\"015123456\";1;1;0;0;2;0;181;3;4;Club télématique de la vallée du Loir",
                                           "\"016123456\";1;0;1;0;0;1;41;2;2;Le club du coin",
                                           kQuarterNumberTotals}));
  ExpectRowsAddUpToTheTotals(csv);

  // Short names: the column as wide as the longest, 6, and the bar 80 - 57 - 2 - 6 - 2 =
  // 13 columns, 3 francs of 8 taking 4.875 (5), 2 francs 3.25 (3 and a half).
  UseNames("5123456 Mairie\n016123456 Club\n");
  EXPECT_EQ(Breakdown(kQuarterLog, OutputKind::NumberTable, false),
            (std::vector<std::string>{
                "Note ZRK par numéro du 01/01/92 au 31/03/92 (francs, TVA 18,6%)",
                "",
                "Numéro     Nom     Comm.     Durée  Zon.  Int.A  Int.B  Coût  TTC",
                "5123456    Mairie      2  00:18:02     5      0      0     8    9  █████████████",
                "015123456              1  00:03:01     0      2      0     3    4  █████",
                "016123456  Club        1  00:00:41     0      0      1     2    2  ███▌",
                Rule(65),
                "Total                  4  00:21:44     5      2      1    13   15",
            }));

  // The other tables have no names.
  const std::vector<std::string> months = Breakdown(kQuarterLog, OutputKind::MonthTable, true);
  ASSERT_FALSE(months.empty());
  EXPECT_EQ(months.front(), kMonthHeader);
  EXPECT_EQ(months.back(), kQuarterTotals);
}

// The columns a terminal gives a line of a table, wide and combining characters as it
// counts them.
std::size_t TerminalColumns(const std::string& line) {
  std::size_t columns = 0;
  for (std::string_view rest = line; !rest.empty();) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(rest, codePoint);
    columns += static_cast<std::size_t>(ColumnsOfCharacter(codePoint));
    rest.remove_prefix(length == 0 ? 1 : length);
  }
  return columns;
}

// Names as a terminal shows them: a wide character takes two columns, a combining one
// none, and a control character or a mark that would turn the line around shows as its
// bytes, \xNN each, as the report shows outside text; the column is as wide as the
// widest name in columns, so that the figures after it stand in line on a terminal.
TEST_F(BreakdownTest, NamesTakeTheColumnsATerminalGivesThem) {
  ReadCharacterWidths();
  UseNames("5123456 中文 名字\n015123456 Cafe\xcc\x81 a\x01" "b\n016123456 \xe2\x80\xae" "evil\n");
  const std::vector<std::string> table = Breakdown(kQuarterLog, OutputKind::NumberTable, false);
  ASSERT_EQ(table.size(), 8u);
  // The widest name shows in 16 columns ("\xe2\x80\xaeevil"): 9 and 11 for the others.
  EXPECT_TRUE(table[2].starts_with("Numéro     Nom" + std::string(15, ' ') + "Comm.")) << table[2];
  const std::string rows[] = {"5123456    中文 名字" + std::string(13, ' ') + "2  00:18:02",
                              "015123456  Cafe\xcc\x81 a\\x01b" + std::string(11, ' ') + "1  00:03:01",
                              "016123456  \\xe2\\x80\\xaeevil" + std::string(6, ' ') + "1  00:00:41"};
  for (std::size_t row = 0; row < 3; ++row) {
    EXPECT_TRUE(table[3 + row].starts_with(rows[row])) << table[3 + row];
    EXPECT_EQ(TerminalColumns(rows[row]), 44u) << rows[row];
    EXPECT_LE(TerminalColumns(table[3 + row]), 80u) << table[3 + row];
  }
}

// The Nom column at every size of figures the table meets: beside a 10-digit and a
// 20-digit number, at unit prices from 0.73 to 1000 francs, no line passes 80 columns.
// The name takes the room it needs first, the bar what is left (none when nothing is);
// a name is cut with "…" only when the figures leave it less room, never to fewer than
// 6 columns; with less, the name goes on the line under its number, and the column goes.
TEST_F(BreakdownTest, TheColumnOfNamesStaysWithin80ColumnsAtAnyFigures) {
  ReadCharacterWidths();
  const std::string name = "Serveur télématique de la mairie de Quimperlé";  // 45 columns
  struct Case {
    const char* price;
    const char* number;
    std::string nameCell;  // as the named number's row shows it: in its column, or under it
    bool namesBelow;
    bool bar;
  } cases[] = {
      // The figures leave 19, 17 and 13 columns beside a 10-digit number: cut names, no bar.
      {"0.73", "0145551234", "Serveur télématiqu…", false, false},
      {"10", "0145551234", "Serveur télémati…", false, false},
      {"1000", "0145551234", "Serveur télé…", false, false},
      // Beside 20 digits, 10 at 0.73; at 1000 francs 5, fewer than 6: the names below.
      {"0.73", "12345678901234567890", "Serveur t…", false, false},
      {"1000", "12345678901234567890", name, true, true},
      {"100000", "12345678901234567890", name, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.price) + " frs, " + c.number);
    settings.unitPrice = std::stod(c.price);
    UseNames(std::string(c.number) + " " + name + "\n0299 Moi\n");
    const std::vector<std::string> log = {
        ConnectionLine("10/03/92"), NumberLine(c.number), EndLine("59:59:59"),
        ConnectionLine("11/03/92"), NumberLine("0299"),   EndLine("00:10:00", "11/03/92"),
    };
    const std::vector<std::string> lines = Breakdown(log, OutputKind::NumberTable, false);
    ASSERT_GE(lines.size(), 6u);
    for (const std::string& line : lines) EXPECT_LE(TerminalColumns(line), 80u) << line;
    const std::string& row = lines[3];  // the named number's, the dearest
    ASSERT_EQ(row.rfind(c.number, 0), 0u) << row;
    EXPECT_EQ(row.find("█") != std::string::npos, c.bar) << row;
    if (c.namesBelow) {
      EXPECT_EQ(lines[4], "  " + c.nameCell);
      EXPECT_EQ(lines[2].find("Nom"), std::string::npos) << lines[2];
    } else {
      const std::size_t at = row.find(c.nameCell);
      ASSERT_NE(at, std::string::npos) << row;
      EXPECT_EQ(TerminalColumns(lines[2].substr(0, lines[2].find("Nom"))), TerminalColumns(row.substr(0, at)))
          << "the name's column begins under its header: " << lines[2];
      EXPECT_GE(TerminalColumns(c.nameCell), 6u);
    }
  }
}

// A month-first log: the month comes from its first field. Two calls of 99 hours widen
// the time column and shrink the bar; April's 2 francs against May's 2,970 still show a
// half cell. Each row rounds its own amount with VAT: 2 and 3,522 make 3,524, the bill's
// 3,525.
TEST_F(BreakdownTest, AMonthFirstLogAndAColumnWidenedByLargeFigures) {
  settings.usDateFormat = true;
  settings.startDate = PeriodDayOf("01/04/92");
  settings.endDate = PeriodDayOf("31/05/92");
  const std::vector<std::string> log = {
      ConnectionLine("04/01/92"), NumberLine("5123456"), EndLine("00:06:00", "04/01/92"),   // 1 April
      ConnectionLine("05/12/92"), NumberLine("5123456"), EndLine("99:00:00", "05/16/92"),   // 12 May
      ConnectionLine("05/13/92"), NumberLine("4567890"), EndLine("99:00:00", "05/17/92"),   // 13 May
      ConnectionLine("12/05/92"), NumberLine("5123456"), EndLine("00:06:00", "12/05/92"),   // 5 December
  };
  const std::vector<std::string> csv = Breakdown(log, OutputKind::MonthTable, true);
  EXPECT_EQ(csv, (std::vector<std::string>{kMonthHeader,
                                           "1992-04;1;1;0;1;0;0;360;2;2",
                                           "1992-05;2;2;0;1980;0;0;712800;2970;3522",
                                           "total;3;3;0;1981;0;0;713160;2972;3525"}));
  ExpectRowsAddUpToTheTotals(csv);

  EXPECT_EQ(Breakdown(log, OutputKind::MonthTable, false),
            (std::vector<std::string>{
                "Note ZRK par mois du 01/04/92 au 31/05/92 (francs, TVA 18,6%)",
                "",
                "Mois     Comm.      Durée  Zon.  Int.A  Int.B  Coût   TTC",
                "04/1992      1   00:06:00     1      0      0     2     2  ▌",
                "05/1992      2  198:00:00  1980      0      0  2970  3522  ████████████",
                Rule(57),
                "Total        3  198:06:00  1981      0      0  2972  3525",
            }));
}

// No call charged: the numbers have no row but the totals, zeros, the label quoted in
// their CSV; the months are the period's three, each a row of zeros.
TEST_F(BreakdownTest, WithoutAChargedCallOnlyTheTotalsRow) {
  const std::vector<std::string> log = {ConnectionLine("10/03/92"), NumberLine("078 12 34 56"), EndLine("00:10:00")};
  for (OutputKind kind : {OutputKind::MonthTable, OutputKind::NumberTable}) {
    const bool byMonth = kind == OutputKind::MonthTable;
    SCOPED_TRACE(byMonth ? "by month" : "by number");
    std::vector<std::string> csv = Breakdown(log, kind, true);
    const std::size_t rows = byMonth ? 3 : 0;
    ASSERT_EQ(csv.size(), 2u + rows);
    if (byMonth) {
      EXPECT_EQ(csv[1], "1992-01;0;0;0;0;0;0;0;0;0");
    }
    EXPECT_EQ(csv.back(), byMonth ? "total;0;0;0;0;0;0;0;0;0" : "\"total\";0;0;0;0;0;0;0;0;0;");
    std::vector<std::string> table = Breakdown(log, kind, false);
    ASSERT_EQ(table.size(), 5u + rows);  // the title, a blank line, the header, the rows, the rule, the totals
    EXPECT_EQ(table.back().substr(table.back().find("0  ")), "0  00:00:00     0      0      0     0    0");
  }
}

// Every month of the period, from the month of its first day to that of its last, by
// their real years: a year with calls in two months only has its twelve rows, the others
// zeros, in the table and its CSV, and the table of years its one row. A period whose
// real dates do not run forwards (two-digit years across the century) keeps the months
// of the calls, and the report says why.
TEST_F(BreakdownTest, EveryMonthOfThePeriodHasItsRow) {
  const std::vector<std::string> log = {
      ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:06:00"),
      ConnectionLine("14/07/92"), NumberLine("5123456"), EndLine("00:06:00", "14/07/92"),
  };
  UseListSettings("01/01/92", "31/12/92");
  const std::vector<std::string> csv = Breakdown(log, OutputKind::MonthTable, true);
  ASSERT_EQ(csv.size(), 14u);
  for (int month = 1; month <= 12; ++month) {
    const std::string label = "1992-" + std::string(month < 10 ? "0" : "") + std::to_string(month) + ";";
    EXPECT_EQ(csv[static_cast<std::size_t>(month)].rfind(label, 0), 0u) << csv[static_cast<std::size_t>(month)];
  }
  EXPECT_EQ(csv[3], "1992-03;1;1;0;1;0;0;360;2;2");
  EXPECT_EQ(csv[7], "1992-07;1;1;0;1;0;0;360;2;2");
  EXPECT_EQ(csv[12], "1992-12;0;0;0;0;0;0;0;0;0");
  ExpectRowsAddUpToTheTotals(csv);
  const std::vector<std::string> table = Breakdown(log, OutputKind::MonthTable, false);
  ASSERT_EQ(table.size(), 17u);
  EXPECT_EQ(table[3].substr(0, 7), "01/1992");
  EXPECT_EQ(table[14].substr(0, 7), "12/1992");
  EXPECT_EQ(Breakdown(log, OutputKind::YearTable, true).size(), 3u);
  EXPECT_EQ(Report(), "");

  // 01/01/75 to 31/12/85: 2075 to 1985 as real dates, backwards; the calls' months only.
  UseListSettings("01/01/75", "31/12/95");
  settings.endDate = PeriodDayOf("31/12/85");
  const std::vector<std::string> across = {ConnectionLine("10/03/80"), NumberLine("5123456"), EndLine("00:06:00")};
  const std::vector<std::string> acrossCsv = Breakdown(across, OutputKind::MonthTable, true);
  EXPECT_EQ(acrossCsv, (std::vector<std::string>{kMonthHeader, "2080-03;1;0;1;1;0;0;360;2;2", "total;1;0;1;1;0;0;360;2;2"}));
  EXPECT_EQ(Report(),
            "zentik : la période du 01/01/75 au 31/12/85 ne va pas de l'avant en vraies dates (les années à deux "
            "chiffres passent le siècle) : les tableaux montrent les mois de la première communication à la dernière\n"
            "zentik : des communications sont de 2080 : la table des dates de Pâques va de 1990 à 1999, et les autres "
            "années prennent les jours fériés de Pâques de 1999 (lundi de Pâques, Ascension, lundi de Pentecôte)\n");
}

// A number line without a digit is charged as zonal: its row has an empty number in the
// CSV, in quotes as in the list of calls, and "(aucun)" in the table.
TEST_F(BreakdownTest, ANumberWithoutDigitsHasItsRow) {
  const std::vector<std::string> log = {ConnectionLine("10/03/92"), "short", EndLine("00:06:00")};
  std::vector<std::string> csv = Breakdown(log, OutputKind::NumberTable, true);
  ASSERT_EQ(csv.size(), 3u);
  EXPECT_EQ(csv[1], "\"\";1;1;0;1;0;0;360;2;2;");
  std::vector<std::string> table = Breakdown(log, OutputKind::NumberTable, false);
  ASSERT_EQ(table.size(), 6u);
  EXPECT_EQ(table[3].substr(0, 10), "(aucun)   ");
}

// 5,000 different numbers: the first 4,096 have their rows, the calls of the 904 others
// go to "autres numéros", after the sorted numbers, and one note on standard error says
// so. A number already in the table keeps its row once the table is full; a number past
// the 4,096th goes to "autres numéros" at any tariff, a new one as well as one already
// there.
TEST_F(BreakdownTest, PastTheCapacityTheOtherNumbersShareOneRow) {
  settings.startDate = PeriodDayOf("01/03/92");
  settings.endDate = PeriodDayOf("31/03/92");
  // Number 1000000 + i is called once, on Tuesday 10/03/92 at 10:00, for i % 7 + 1 units
  // of 6 minutes. Their francs at 1.5 a unit, halves away from zero:
  //   units   1    2    3    4    5    6    7
  //   francs  2    3    5    6    8    9   11     (1.5, 3, 4.5, 6, 7.5, 9, 10.5)
  // 44 francs and 28 units for each 7 numbers in a row.
  std::vector<std::string> log;
  for (int i = 0; i < 5000; ++i) {
    const int units = i % 7 + 1;
    const std::string duration = "00:" + std::string(units * 6 < 10 ? "0" : "") + std::to_string(units * 6) + ":00";
    log.push_back(ConnectionLine("10/03/92"));
    log.push_back(NumberLine(std::to_string(1000000 + i)));
    log.push_back(EndLine(duration));
  }
  const std::vector<std::string> later = {
      // In the table: 7 units, a second time.
      ConnectionLine("10/03/92"), NumberLine("1000006"), EndLine("00:42:00"),
      // Past the 4,096th, at double durée (720 s a zonal unit): 19:00 on a Tuesday, 720 s,
      // 1 unit, 2 frs; a new number on Sunday 08/03/92 at 10:00, 721 s, 2 units, 3 frs.
      ConnectionLine("10/03/92", "19:00:00"), NumberLine("1004100"), EndLine("00:12:00"),
      ConnectionLine("08/03/92"), NumberLine("2000000"), EndLine("00:12:01", "08/03/92"),
  };
  log.insert(log.end(), later.begin(), later.end());

  // "autres numéros": i from 4,096 to 4,999, whose units begin at 2 (4,096 = 7 x 585 + 1):
  // 129 runs of 7 (4,096 to 4,998) and 4,999's 2 units, 3 frs: 129 x 44 + 3 = 5,679 frs,
  // 129 x 28 + 2 = 3,614 units, 3,614 x 360 = 1,301,040 s. With the two calls at double
  // durée: 906 calls, 904 normal, 2 double, 3,617 units, 1,302,481 s, 5,684 frs; with VAT
  // 5,684 x 1.186 = 6,741.224, 6,741.
  // The totals: i from 0 to 4,999 are 714 runs of 7 (to 4,997) and 4,998 and 4,999, 1
  // and 2 units: 714 x 44 + 2 + 3 = 31,421 frs, 714 x 28 + 3 = 19,995 units; with 1000006
  // again (11 frs, 7 units) and the two calls at double durée (5 frs, 3 units): 5,003
  // calls, 5,001 normal, 2 double, 20,005 units, 20,002 x 360 + 1,441 = 7,202,161 s,
  // 31,437 frs; with VAT 31,437 x 1.186 = 37,284.282, 37,284.
  const std::vector<std::string> csv = Breakdown(log, OutputKind::NumberTable, true);
  ASSERT_EQ(csv.size(), 1 + 4096 + 1 + 1u);
  EXPECT_EQ(csv[1], "\"1000006\";2;2;0;14;0;0;5040;22;26;");  // 22 frs x 1.186 = 26.092
  EXPECT_EQ(csv[2], "\"1000013\";1;1;0;7;0;0;2520;11;13;");   // 11 frs x 1.186 = 13.046
  EXPECT_EQ(csv[csv.size() - 2], "\"autres numéros\";906;904;2;3617;0;0;1302481;5684;6741;");
  EXPECT_EQ(csv.back(), "\"total\";5003;5001;2;20005;0;0;7202161;31437;37284;");
  EXPECT_EQ(Report(),
            "zentik : plus de 4096 numéros différents : les 906 communications des numéros suivants sont "
            "comptées ensemble sur la ligne « autres numéros »\n");
  // The numbers' rows: the dearest first, then by their digits.
  for (std::size_t row = 2; row + 2 < csv.size(); ++row) {
    const std::vector<std::string> before = Fields(csv[row - 1]);
    const std::vector<std::string> after = Fields(csv[row]);
    const std::int64_t costBefore = std::stoll(before[8]), costAfter = std::stoll(after[8]);
    EXPECT_TRUE(costBefore > costAfter || (costBefore == costAfter && before[0] < after[0]))
        << csv[row - 1] << " / " << csv[row];
  }
  ExpectRowsAddUpToTheTotals(csv);
  // The month table's totals: the same figures after the label.
  EXPECT_EQ(csv.back().substr(std::string("\"total\"").size()),
            MonthCsvTotals(log).substr(std::string("total").size()) + ";");

  ClearReport();
  const std::vector<std::string> table = Breakdown(log, OutputKind::NumberTable, false);
  ASSERT_EQ(table.size(), 3 + 4096 + 1 + 2u);
  EXPECT_EQ(table[table.size() - 3].rfind("autres numéros  ", 0), 0u) << table[table.size() - 3];
  EXPECT_EQ(table[3].rfind("1000006         ", 0), 0u) << table[3];
}

}  // namespace

// The list of calls as CSV (--csv): the rows of small logs and nothing after them, their
// fields and quotes, the costs that add up to the bill of the month table's totals row,
// and the rows that stay after a stop.
#include "outputs/call_list.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bill/log_scanner.h"
#include "bill/totals.h"
#include "config/settings.h"
#include "support/test_support.h"

namespace {

// The header: the nine fields of a call, then the name of its number (empty without one).
const std::string kHeader = "date;heure;numéro;durée;secondes;période;zone;unités;coût;nom";

// Unit price 1.5, VAT 18.6 %, zones 03 and 015; March 1992.
class CallListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsoleModelOnly();
    UseListSettings("01/03/92", "31/03/92");
    listFd_ = memfd_create("call-list", MFD_CLOEXEC);
    ASSERT_GE(listFd_, 0);
  }
  void TearDown() override {
    CloseLog();
    close(listFd_);
    settings = Settings{};
    zoneTable = ZoneTable{};
    totals = Totals{};
    ClearReport();
  }

  // Lists the calls of `log` as --csv does; the lines written, and how the run ended.
  std::vector<std::string> List(const std::string& log, RunOutcome& outcome) {
    directory_.WriteFile("QMODEM.LOG", log);
    directory_.Enter();
    outcome = RunUntilStop([this] {
      OpenLog();
      WriteOutputOf(OutputKind::CallList, OutputForm::Csv, listFd_);
    });
    if (outcome.stopped) FlushTestOutput();
    return LinesEndedByLineFeeds(WrittenText(listFd_));
  }

  // The totals row of the month table's CSV (--par-mois --csv) of `log`: the bill's
  // figures.
  std::string MonthCsvTotals(const std::string& log) {
    directory_.WriteFile("QMODEM.LOG", log);
    directory_.Enter();
    const int fd = memfd_create("month-table", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    RunOutcome outcome = RunUntilStop([fd] {
      OpenLog();
      WriteOutputOf(OutputKind::MonthTable, OutputForm::Csv, fd);
      CloseLog();
    });
    EXPECT_FALSE(outcome.stopped);
    std::vector<std::string> lines = LinesEndedByLineFeeds(WrittenText(fd));
    close(fd);
    return lines.empty() ? "" : lines.back();
  }

  // Empties the list's output for the next case.
  void StartAgain() {
    CloseLog();
    ASSERT_EQ(ftruncate(listFd_, 0), 0);
    lseek(listFd_, 0, SEEK_SET);
  }

  TempDir directory_;
  int listFd_ = -1;
};

// The cost of a row: its field before the name, the last, which is empty here.
std::int64_t CostOf(const std::string& row) {
  const std::string beforeName = row.substr(0, row.rfind(';'));
  return std::stoll(beforeName.substr(beforeName.rfind(';') + 1));
}

// Each call passed to the charging has its row, in the log's order, and nothing follows
// them: the bill's figures are the month table's totals row, with which the costs of the
// rows agree.
TEST_F(CallListTest, EachCallHasItsRowAndNothingElse) {
  struct Case {
    const char* name;
    std::vector<std::string> logLines;
    bool usDateFormat;
    std::vector<std::string> rows;  // after the header
    std::string monthTotals;        // the last row of --par-mois --csv
  } cases[] = {
      {"one call of each kind, among other lines",
       {"10:00:00  10/03/92  Qmodem started", ConnectionLine("10/03/92"), NumberLine("51 23 45 6"), EndLine("00:06:01"),
        ConnectionLine("10/03/92", "19:00:00"), NumberLine("(016) 12 34 56"), EndLine("00:00:41"),
        ConnectionLine("14/03/92"), NumberLine("015123456"), EndLine("00:03:01"),
        ConnectionLine("10/03/92"), NumberLine("078 12 34 56"), EndLine("xx:yy:zz"),
        ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:00:00"),
        ConnectionLine("01/04/92"), NumberLine("5123456"), EndLine("00:06:01")},
       false,
       {"1992-03-10;10:00:00;\"5123456\";00:06:01;361;normale;zonale;2;3;",
        "1992-03-10;19:00:00;\"016123456\";00:00:41;41;double durée;interzonale B;1;2;",
        "1992-03-14;10:00:00;\"015123456\";00:03:01;181;double durée;interzonale A;1;2;",
        "1992-03-10;10:00:00;\"078123456\";xx:yy:zz;;;;;0;",
        "1992-03-10;10:00:00;\"5123456\";00:00:00;0;;;;0;"},
       "total;3;1;2;2;1;1;583;7;8"},
      {"month-first: the day and month in the log's own order",
       {ConnectionLine("03/14/92"), NumberLine("5123456"), EndLine("00:06:01")},
       true,
       {"1992-03-14;10:00:00;\"5123456\";00:06:01;361;double durée;zonale;1;2;"},
       "total;1;0;1;1;0;0;361;2;2"},
      {"the first 20 digits; no digit at all",
       {ConnectionLine("10/03/92"), NumberLine("0 1234567890 1234567890 123"), EndLine("00:00:40"),
        ConnectionLine("10/03/92"), "short", EndLine("00:06:00")},
       false,
       {"1992-03-10;10:00:00;\"01234567890123456789\";00:00:40;40;normale;interzonale B;1;2;",
        "1992-03-10;10:00:00;\"\";00:06:00;360;normale;zonale;1;2;"},
       "total;2;2;0;1;0;1;400;4;5"},
      {"no call: the header alone", {"10:00:00  10/03/92  Qmodem started"}, false, {}, "total;0;0;0;0;0;0;0;0;0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.usDateFormat = c.usDateFormat;
    RunOutcome outcome;
    std::vector<std::string> lines = List(CrLfLines(c.logLines), outcome);
    EXPECT_FALSE(outcome.stopped);
    std::vector<std::string> expected = {kHeader};
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    EXPECT_EQ(lines, expected);
    std::int64_t cost = 0;
    for (std::size_t row = 1; row < lines.size(); ++row) cost += CostOf(lines[row]);
    EXPECT_EQ(cost, totals.totalCost);
    StartAgain();
    EXPECT_EQ(MonthCsvTotals(CrLfLines(c.logLines)), c.monthTotals);
  }
}

// The date column, AAAA-MM-JJ: the day and month in the log's own order, the year by the
// century rule (81 to 99 are 19xx, 00 to 80 are 20xx), as the charging took them. A
// number that is never charged had no field read: its date is read alike where its
// fields are plain digits that make a date, and shown as the log writes it otherwise.
TEST_F(CallListTest, TheDateColumnIsTheYearMonthAndDayOfTheCharging) {
  struct Case {
    const char* loggedDate;  // columns 11-18 of the connection line
    bool usDateFormat;
    const char* number;
    const char* shown;  // the row's first field
  } cases[] = {
      {"10/03/92", false, "5123456", "1992-03-10"},
      {"03/10/92", true, "5123456", "1992-03-10"},
      {"01/01/80", false, "5123456", "2080-01-01"},
      {"31/12/81", false, "5123456", "1981-12-31"},
      {"29/02/00", false, "5123456", "2000-02-29"},
      {"12/31/99", true, "5123456", "1999-12-31"},
      {" 5/03/92", false, "5123456", "1992-03-05"},  // the charging reads a blank and a 5 as 5
      // Never charged: plain digits that make a date, else the log's own text.
      {"10/03/92", false, "078123456", "1992-03-10"},
      {"03/10/92", true, "0032123456", "1992-03-10"},
      {"01/01/80", false, "0032123456", "2080-01-01"},
      {"31/03/92", false, "078123456", "1992-03-31"},
      {"03/31/92", true, "0032123456", "1992-03-31"},
      {"32/03/92", false, "078123456", "32/03/92"},
      {"45/13/92", false, "078123456", "45/13/92"},
      {"13/05/92", true, "078123456", "13/05/92"},
      {"00/03/92", false, "078123456", "00/03/92"},
      {" 5/03/92", false, "078123456", " 5/03/92"},
      {"1a/03/92", false, "078123456", "1a/03/92"},
      {"10/03;92", false, "078123456", "1992-03-10"},  // separators are not looked at, as in the charging
      {"1;/03/92", false, "078123456", "\"1;/03/92\""},  // the log's text, quoted as any field
  };
  settings.startDate = PeriodDayOf("01/01/00");  // every two-digit year, 00 to 99
  settings.endDate = PeriodDayOf("31/12/99");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.loggedDate) + " " + c.number);
    settings.usDateFormat = c.usDateFormat;
    RunOutcome outcome;
    std::vector<std::string> lines =
        List(CrLfLines({"10:00:00  " + std::string(c.loggedDate) + "  Connected With CONNECT 2400/ARQ",
                        NumberLine(c.number), EndLine("00:06:00")}),
             outcome);
    ASSERT_FALSE(outcome.stopped);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, lines[1].find(";10:00:00;")), c.shown) << lines[1];
    StartAgain();
  }
}

// The texts of the log are written as their glyphs: no control character, no raw byte of
// the file; a field that holds ";" or a double quote is quoted, its quotes doubled.
TEST_F(CallListTest, FileBytesAreGlyphsAndFieldsAreQuotedWhereNeeded) {
  RunOutcome outcome;
  std::vector<std::string> lines = List(CrLfLines({"10:00;00  10/03/92  Connected With 2400",
                                                   NumberLine("5123456"),
                                                   "10:06:01  10/03/92  Elapsed Online 00\"06\x1b" "01"}),
                                        outcome);
  ASSERT_FALSE(outcome.stopped);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "1992-03-10;\"10:00;00\";\"5123456\";\"00\"\"06←01\";361;normale;zonale;2;3;");
  for (const std::string& line : lines)
    for (unsigned char byte : line) EXPECT_FALSE(byte < 32 || byte == 127) << line;
}

// A stop in the log ends the list where it is: the rows already listed stay.
TEST_F(CallListTest, RowsListedBeforeAStopStay) {
  RunOutcome outcome;
  std::vector<std::string> lines =
      List(CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:06:01"), ConnectionLine("10/03/92"),
                      NumberLine("5123456")}),
           outcome);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.status, kStatusFatalMessage);
  EXPECT_EQ(lines,
            (std::vector<std::string>{kHeader, "1992-03-10;10:00:00;\"5123456\";00:06:01;361;normale;zonale;2;3;"}));
}

// A call that adds nothing to the bill (a price of zero or below) shows cost 0, so that
// the cost column always adds up to the total.
TEST_F(CallListTest, ACallThatAddsNothingShowsCostZero) {
  settings.unitPrice = -1.5;
  RunOutcome outcome;
  std::vector<std::string> lines =
      List(CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:06:01")}), outcome);
  ASSERT_FALSE(outcome.stopped);
  EXPECT_EQ(lines, (std::vector<std::string>{kHeader, "1992-03-10;10:00:00;\"5123456\";00:06:01;361;;;;0;"}));
  EXPECT_EQ(totals.totalCost, 0);
  CloseLog();
  EXPECT_EQ(MonthCsvTotals(CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:06:01")})),
            "total;0;0;0;0;0;0;0;0;0");
}

}  // namespace

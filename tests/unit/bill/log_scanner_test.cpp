/*
 * Writes small QMODEM.LOG files into a temporary directory, runs OpenLog and then ScanForTotals on
 * them, and checks the totals, the stop messages and the notes that result. Input and results pass
 * through the globals `settings`, `zoneTable` and `totals`, which the fixture sets before each
 * test and resets after it. RunUntilStop wraps the two calls and tells whether the program
 * stopped, with which status and which lines. The cases of one test share the directory and the
 * globals, so each round has to set whatever differs from the round before.
 */
#include "bill/log_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bill/totals.h"
#include "config/settings.h"
#include "console/console.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace {

// A drive letter without a backslash names a file in the current directory, which is why Scan
// writes plain QMODEM.LOG and enters the directory.
const std::string kLogPath = "C:QMODEM.LOG";
// The expected text is held as code page 437 bytes because of its accented letter; the message
// below is plain ASCII and needs no conversion.
const std::string kCannotOpen = std::string(Cp437("Impossible d'ouvrir C:QMODEM.LOG. Programme aborté !").View());
const std::string kAbnormalEnd = "Terminaison anormale du fichier C:QMODEM.LOG.";

// With a unit price of 1 the cost of a call is its number of units. Calls of the fixtures:
// 10/03/92 is a Tuesday, 14/03/92 a Saturday, 01/03/92 a Sunday.
//   zonal 10:00, 00:06:01: Normal, 361 s, 2 units    zonal on a Sunday: 1 unit
//   016... at 19:00, 00:00:41: DoubleDuration, InterzonalB, 1 unit
//   015... at 10:00, 00:03:01: Normal, InterzonalA, 181 s, 2 units
class LogScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsoleModelOnly();
    // The globals outlive a test, so each one starts from default settings and sets only the
    // fields the scan's result depends on here.
    settings = Settings{};
    settings.logPath.Assign(kLogPath);
    settings.unitPrice = 1;
    settings.startDate = PeriodDayOf("01/03/92");
    settings.endDate = PeriodDayOf("31/03/92");
    zoneTable = ZoneTable{};
    // The codes entered here are charged as InterzonalA. 016 is left out so that it falls to
    // InterzonalB: 41 s on a Tuesday at 10:00 take 2 units of 40 s, at 19:00 one unit of 80 s.
    zoneTable.entries[0].Assign("03");
    zoneTable.entries[1].Assign("015");
  }
  // Runs before the fixture's members are destroyed, so the log is closed while `directory_` still
  // exists, also when a stop or a failed ASSERT cut the test short.
  void TearDown() override {
    CloseLog();
    settings = Settings{};
    zoneTable = ZoneTable{};
    totals = Totals{};
    ClearReport();
  }

  // Writes `log` as QMODEM.LOG in a fresh current directory, then opens and scans it.
  RunOutcome Scan(std::string_view log, bool usDateFormat = false) {
    directory_.WriteFile("QMODEM.LOG", log);
    directory_.Enter();
    settings.usDateFormat = usDateFormat;
    // Opening and scanning share one lambda, so a stop in either ends up in the same outcome, and
    // the test itself goes on to its checks.
    return RunUntilStop([] {
      OpenLog();
      ScanForTotals();
    });
  }

  // One directory serves the whole test: a further Scan overwrites the same QMODEM.LOG.
  TempDir directory_;
};

struct ScanCase {
  const char* name;
  std::string log;
  bool usDateFormat;
  // The nine figures are the lines read, then cost and units (equal at a unit price of 1), the
  // seconds, the units of the zonal, InterzonalA and InterzonalB zones, and last the Normal and
  // DoubleDuration calls. `linesRead` counts every line up to the end of the data, calls or not.
  Totals expected;
};

TEST_F(LogScannerTest, TotalsOfSmallLogs) {
  // 300 characters in one line: the first case expects 8 lines read, so a scan that split the long
  // line into pieces would show in that count.
  const std::string longText(300, 'x');
  // Two cases rest on exact columns. In the one for column 39, 37 blanks put the 0 of "015 12 34"
  // in column 38, so the digits kept are 151234 and the call is zonal: 1 unit, beside 2 for the
  // 016 call. In the one for column 80, 42 blanks fill columns 39 to 80, 016 starts in column 81,
  // and the call without digits is zonal too.
  const ScanCase cases[] = {
      {"no call in range; a day outside each end; a long line is one line",
       CrLfLines({OtherLine("Qmodem 4.3 started"), ConnectionLine("29/02/92"), NumberLine("5123456"), EndLine("00:06:01", "01/03/92"),
            OtherLine(longText), ConnectionLine("01/04/92"), NumberLine("5123456"), EndLine("00:06:01", "31/03/92")}),
       false, Totals{8, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"first and last day of the range; the end line's later date plays no part",
       CrLfLines({ConnectionLine("01/03/92"), NumberLine("5123456"), EndLine("00:06:01"), ConnectionLine("31/03/92"),
            NumberLine("5123456"), EndLine("00:06:01", "01/04/92")}),
       false, Totals{6, 3, 3, 722, 3, 0, 0, 1, 1}},
      {"one call of each zone class among other lines",
       CrLfLines({OtherLine("Qmodem 4.3 started"), ConnectionLine("10/03/92"), NumberLine("5123456"), OtherLine("Download complete"),
            EndLine("00:06:01"), OtherLine("Dialing BBS"), ConnectionLine("10/03/92", "19:00:00"), NumberLine("016123456"),
            EndLine("00:00:41"), ConnectionLine("10/03/92"), NumberLine("015123456"), EndLine("00:03:01"),
            OtherLine("Qmodem exited")}),
       false, Totals{13, 5, 5, 583, 2, 2, 1, 2, 1}},
      {"month-first dates: keyed and charged as 14 March; 04/01/92 is 1 April",
       CrLfLines({ConnectionLine("03/14/92"), NumberLine("5123456"), EndLine("00:06:01", "03/14/92"), ConnectionLine("04/01/92"),
            NumberLine("5123456"), EndLine("00:06:01", "04/01/92")}),
       true, Totals{6, 1, 1, 361, 1, 0, 0, 0, 1}},
      {"day-first dates: 03/14/92 has month 14 and is out of range",
       CrLfLines({ConnectionLine("03/14/92"), NumberLine("5123456"), EndLine("00:06:01")}), false,
       Totals{3, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a byte-order mark before the first line is no data: the first call is charged",
       "\xEF\xBB\xBF" + CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:06:01")}), false,
       Totals{3, 2, 2, 361, 2, 0, 0, 1, 0}},
      {"a byte-order mark later in the log is part of its line",
       CrLfLines({OtherLine("started"), "\xEF\xBB\xBF" + ConnectionLine("10/03/92"), NumberLine("5123456"),
                  EndLine("00:06:01")}),
       false, Totals{4, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a connection line as the last line is dropped without a message",
       CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:06:01"), ConnectionLine("10/03/92")}), false,
       Totals{4, 2, 2, 361, 2, 0, 0, 1, 0}},
      {"an end line as the last line, without a line end, is charged",
       CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456")}) + EndLine("00:06:01"), false,
       Totals{3, 2, 2, 361, 2, 0, 0, 1, 0}},
      {"a number line shorter than 39 characters gives no number: zonal",
       CrLfLines({ConnectionLine("10/03/92"), "10:00:00  10/03/92  Number dialed", EndLine("00:00:41")}), false,
       Totals{3, 1, 1, 41, 1, 0, 0, 1, 0}},
      {"only the digits from column 39 on are kept",
       CrLfLines({ConnectionLine("10/03/92"), NumberLine("(016) 12-34/56 ab"), EndLine("00:00:41"), ConnectionLine("10/03/92"),
            std::string(37, ' ') + "015 12 34", EndLine("00:00:41")}),
       false, Totals{6, 3, 3, 82, 1, 0, 2, 2, 0}},
      {"digits past column 80 are lost",
       CrLfLines({ConnectionLine("10/03/92"), NumberLine(std::string(42, ' ') + "016123456"), EndLine("00:00:41")}), false,
       Totals{3, 1, 1, 41, 1, 0, 0, 1, 0}},
      {"the markers count only in columns 21-34 and with their letter case",
       CrLfLines({"10:00:00  10/03/92  connected with CONNECT 2400/ARQ", NumberLine("5123456"), EndLine("00:06:01"),
            "10:00:00  10/03/92   Connected With CONNECT 2400/ARQ", NumberLine("5123456"), EndLine("00:06:01"),
            ConnectionLine("10/03/92", "19:00:00"), NumberLine("016123456"), "10:06:01  10/03/92  Elapsed online 00:06:01",
            " 10:06:01  10/03/92  Elapsed Online 00:06:01", EndLine("00:00:41")}),
       false, Totals{11, 1, 1, 41, 0, 0, 1, 0, 1}},
      {"a call without its end line takes the next call's end; that call is lost",
       CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456"), OtherLine("Carrier lost"), ConnectionLine("10/03/92", "19:00:00"),
            NumberLine("016123456"), EndLine("00:00:41")}),
       false, Totals{6, 1, 1, 41, 1, 0, 0, 1, 0}},
      {"a connection line directly after one is its number line",
       CrLfLines({ConnectionLine("10/03/92"), ConnectionLine("10/03/92", "19:00:00"), NumberLine("016123456"),
            EndLine("00:06:01")}),
       false, Totals{4, 2, 2, 361, 2, 0, 0, 1, 0}},
      {"calls that cost nothing add to no counter",
       CrLfLines({ConnectionLine("10/03/92"), NumberLine("0781234567"), EndLine("00:06:01"), ConnectionLine("10/03/92"),
            NumberLine("00 32 12 34 56"), EndLine("xx:yy:zz"), ConnectionLine("10/03/92"), NumberLine("5123456"),
            EndLine("00:00:00")}),
       false, Totals{9, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a Ctrl-Z ends the data: the lines after it are never read",
       CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:06:01")}) + "\x1a" +
           CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:06:01")}),
       false, Totals{3, 2, 2, 361, 2, 0, 0, 1, 0}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunOutcome outcome = Scan(c.log, c.usDateFormat);
    // EXPECT rather than ASSERT, so that a failing case still reaches CloseLog and the cases after
    // it run.
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(DescribeTotals(totals), DescribeTotals(c.expected));
    // The next round rewrites the file and opens it again, so this round's log is closed first.
    CloseLog();
  }
}

struct StopCase {
  const char* name;
  std::string log;
  // The one line the program is to show before it stops.
  std::string message;
};

TEST_F(LogScannerTest, StopsWithItsMessage) {
  // The first three logs hold no data before their end and give the message for a log that cannot
  // be opened. The others break off inside a call whose number line was read. That line matters: a
  // connection line alone at the end is dropped without a message, as TotalsOfSmallLogs checks.
  const StopCase cases[] = {
      {"an empty log", "", kCannotOpen},
      {"a byte-order mark alone", "\xEF\xBB\xBF", kCannotOpen},
      {"a Ctrl-Z first", "\x1a" + CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:06:01")}),
       kCannotOpen},
      {"the log ends after the number line", CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456")}), kAbnormalEnd},
      {"the log ends while the end line is sought",
       CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456"), OtherLine("Carrier lost"), ConnectionLine("10/03/92")}),
       kAbnormalEnd},
      {"a Ctrl-Z before the end line",
       CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456")}) + "\x1a" + CrLfLines({EndLine("00:06:01")}), kAbnormalEnd},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunOutcome outcome = Scan(c.log);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.status, 1);
    // Compares the whole list, so a second line of output fails the case as well as a wrong text.
    EXPECT_EQ(outcome.lines, std::vector<std::string>{c.message});
    CloseLog();
  }
}

TEST_F(LogScannerTest, ALogThatCannotBeOpenedStops) {
  directory_.MakeDirectory("QMODEM.LOG");  // a directory is no log
  directory_.Enter();
  // The first path meets the directory made above, the second meets nothing; both must give the
  // same message. The directory is a case of its own because Linux lets a directory be opened for
  // reading and refuses only the read.
  for (std::string_view path : {"C:QMODEM.LOG", "C:NOWHERE.LOG"}) {
    SCOPED_TRACE(std::string(path));
    settings.logPath.Assign(path);
    // Only OpenLog runs, so the stop is known to come from the opening and not from the scan.
    RunOutcome outcome = RunUntilStop([] { OpenLog(); });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.lines,
              std::vector<std::string>{"Impossible d'ouvrir " + std::string(path) + std::string(Cp437(". Programme aborté !"))});
  }
}

// The log of the command line is read in place of the configured one, and the messages
// name it as the screen shows a Linux path, cut with "…" to the 160 characters of their
// line; the log of zentik.cfg is taken from the configuration's folder.
TEST_F(LogScannerTest, TheLogInForceIsReadAndNamedInTheMessages) {
  // The logs differ in length or ending so that the result tells which one was read: `call` gives
  // 3 lines, `call + call` gives 6, and `unended` stops with a message that names its file.
  const std::string call = CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:06:01")});
  const std::string unended = CrLfLines({ConnectionLine("10/03/92"), NumberLine("5123456")});
  directory_.WriteFile("QMODEM.LOG", unended);  // the configured log, in the current folder
  directory_.MakeDirectory("cfg");
  directory_.WriteFile("cfg/QMODEM.LOG", call + call);
  // With its 150 letters this folder's path alone is longer than the room a message leaves for a
  // path, so the cut falls within it whatever the temporary directory is called.
  const std::string deep = directory_.Path() + "/" + std::string(150, 'd');
  directory_.MakeDirectory(std::string(150, 'd'));
  directory_.WriteFile(std::string(150, 'd') + "/journal é.log", unended);
  directory_.WriteFile("modem é.log", call);
  directory_.Enter();
  // This text and the end below take 20 characters each, which leaves 120 of the 160 for a path:
  // the name of 120 letters just fits. A longer one keeps 119 characters and gets the ellipsis,
  // hence 160 - 41.
  const std::string cannotOpen = "Impossible d'ouvrir ";
  const std::string cannotOpenEnd(Cp437(". Programme aborté !").View());
  // 32 characters; with the full stop and the ellipsis that makes 34, so a cut path keeps 126.
  const std::string abnormalEnd = "Terminaison anormale du fichier ";
  // The message shows the name in code page 437, while the file itself is created and opened under
  // the name as written in the source.
  const std::string deepShown = deep + "/journal " + std::string(Cp437("é")) + ".log";
  struct Case {
    const char* name;
    // Empty means that none was given, and `settings.logPath` from SetUp is used.
    std::string commandLineLog;
    // Empty means that the configured log is looked for in the current directory. It has no effect
    // on a log from the command line, as the last case shows.
    std::string configFolder;
    std::int32_t linesRead;  // when read to its end
    // Empty for a log that is to be scanned to its end; otherwise the case must stop with just
    // this line.
    std::string message;
  } cases[] = {
      {"the configured log", "", "", 0, abnormalEnd + kLogPath + "."},
      {"the configured log from the configuration's folder", "", "cfg", 6, ""},
      {"a Linux path in its place", "modem é.log", "", 3, ""},
      {"a Linux path that ends too soon, cut to its line",
       deep + "/journal é.log", "", 0, abnormalEnd + deepShown.substr(0, 160 - 34) + std::string(kEllipsisInText) + "."},
      {"a Linux path that cannot be opened, cut to its line", deep + "/missing.log", "", 0,
       cannotOpen + (deep + "/missing.log").substr(0, 160 - 41) + std::string(kEllipsisInText) + cannotOpenEnd},
      {"a Linux path of just the line's room", std::string(120, 'm'), "", 0, cannotOpen + std::string(120, 'm') + cannotOpenEnd},
      {"the folder plays no part for it", "QMODEM.LOG", "cfg", 0, abnormalEnd + "QMODEM.LOG."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both fields are set in every round, also to empty, so that no case inherits a path or folder
    // from the one before.
    settings.commandLineLog.Assign(c.commandLineLog);
    settings.configFolder.Assign(c.configFolder);
    RunOutcome outcome = RunUntilStop([] {
      OpenLog();
      ScanForTotals();
    });
    CloseLog();
    if (c.message.empty()) {
      // On an unexpected stop the failure prints the program's own message, if there is one.
      EXPECT_FALSE(outcome.stopped) << (outcome.lines.empty() ? "" : outcome.lines[0]);
      EXPECT_EQ(totals.linesRead, c.linesRead);
    } else {
      // ASSERT, because the next checks read `outcome.lines[0]`, which must exist.
      ASSERT_EQ(outcome.lines.size(), 1u);
      EXPECT_EQ(outcome.lines[0], c.message);
      // Counts bytes, while the limit is 160 characters. The ellipsis is one character but may
      // take several bytes, so a cut line may have `kEllipsisInText.size() - 1` bytes more than
      // 160; a shorter message keeps its own size.
      EXPECT_EQ(outcome.lines[0].size(), std::min<std::size_t>(c.message.size(), 160 + kEllipsisInText.size() - 1));
    }
  }
  ClearReport();
}

TEST_F(LogScannerTest, ShortRangeDatesCompareAsTexts) {
  // "01/03/9" has the key "90301": 10/03/92 (key 920310) sorts after it, 01/01/90 (key
  // 900101) before it.
  settings.startDate = PeriodDayOf("01/03/9");
  RunOutcome outcome = Scan(CrLfLines({ConnectionLine("01/01/90"), NumberLine("5123456"), EndLine("00:06:01"),
                                 ConnectionLine("10/03/92"), NumberLine("5123456"), EndLine("00:06:01")}));
  EXPECT_FALSE(outcome.stopped);
  // All 6 lines are read but only the call of 10/03/92 counts. Compared as numbers, 90301 would
  // lie below both keys and both calls would be charged.
  EXPECT_EQ(DescribeTotals(totals), DescribeTotals(Totals{6, 2, 2, 361, 2, 0, 0, 1, 0}));
}

TEST_F(LogScannerTest, ScanStartsFromZeroTotals) {
  // Every figure is set to something other than zero, so one that the scan fails to reset shows up
  // in the comparison.
  totals = Totals{5, 5, 5, 5, 5, 5, 5, 5, 5};
  RunOutcome outcome = Scan(CrLfLines({OtherLine("Qmodem 4.3 started")}));
  EXPECT_FALSE(outcome.stopped);
  EXPECT_EQ(DescribeTotals(totals), DescribeTotals(Totals{1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// What did not read as the rules expect gets a note naming the log's line, and the bill
// stays the rules' bill: a call whose end line comes only after the next connection takes
// that end line's duration, and the call of that connection is lost; a log none of whose
// lines carries "Connected With" in columns 21 to 34 is said to be none the scan can read
// (a quiet period is no such log); calls outside the years of the Easter table are named.
// Ten notes of a kind are listed, then their count.
TEST_F(LogScannerTest, NotesOfWhatDidNotReadAsTheRulesExpect) {
  std::vector<std::string> manyMissing;
  // Twelve groups of five lines. The second connection of a group comes while the first call still
  // seeks its end and is passed over, so each group gives one call of 361 s: 60 lines, 24 units
  // and 4332 s in all.
  for (int call = 0; call < 12; ++call)
    for (const std::string& line : {ConnectionLine("10/03/92"), NumberLine("5123456"), ConnectionLine("11/03/92"),
                                    NumberLine("5123456"), EndLine("00:06:01")})
      manyMissing.push_back(line);
  // Builds the expected note from 1-based line numbers: the connection, the next connection that
  // is lost, and the end line taken. The line of the next connection appears twice in the text.
  const auto missing = [](int connection, int next, int end) {
    return "zentik : C:QMODEM.LOG, ligne " + std::to_string(connection) +
           " : pas de ligne « Elapsed Online » avant la connexion suivante (ligne " + std::to_string(next) +
           ") ; la communication prend la durée de la ligne de fin suivante (ligne " + std::to_string(end) +
           "), et celle de la ligne " + std::to_string(next) + " n'est pas comptée\n";
  };
  std::string manyNotes;
  for (int call = 0; call < 10; ++call) manyNotes += missing(5 * call + 1, 5 * call + 3, 5 * call + 5);
  manyNotes += "zentik : C:QMODEM.LOG : 12 communications sans « Elapsed Online » avant la connexion suivante en "
               "tout, les 10 premières ci-dessus\n";
  struct Case {
    const char* name;
    std::string log;
    std::string period;  // the period's days, "first last"
    // The notes change nothing in the charging: in the first case the call of 10/03/92 takes the
    // 00:12:01 of the later end line, 721 s, which makes 3 units of 360 s.
    Totals expected;
    // The full text of the notes, empty where the scan must stay silent.
    std::string report;
  } cases[] = {
      {"an end line missing: the next call's end taken, that call lost",
       CrLfLines({OtherLine("Qmodem 4.3 started"), ConnectionLine("10/03/92"), NumberLine("5123456"),
                  OtherLine("NO CARRIER"), ConnectionLine("11/03/92"), NumberLine("5123456"),
                  EndLine("00:12:01", "11/03/92")}),
       "01/03/92 31/03/92", Totals{7, 3, 3, 721, 3, 0, 0, 1, 0}, missing(2, 5, 7)},
      {"twelve end lines missing: ten notes and the count", CrLfLines(manyMissing), "01/03/92 31/03/92",
       Totals{60, 24, 24, 4332, 24, 0, 0, 12, 0}, manyNotes},
      {"single blanks between the columns: no connection line where the scan looks",
       CrLfLines({"10:00:00 10/03/92 Connected With 2400", "10:00:00 10/03/92 Number dialed : 5123456",
                  "10:06:01 10/03/92 Elapsed Online 00:06:01"}),
       "01/03/92 31/03/92", Totals{3, 0, 0, 0, 0, 0, 0, 0, 0},
       "zentik : C:QMODEM.LOG : aucune des 3 lignes lues ne porte « Connected With » en colonnes 21 à 34, où zentik "
       "cherche les connexions : aucune communication n'est comptée (les colonnes du journal : man zentik, section "
       "JOURNAL DE QMODEM)\n"},
      {"a log of one line without a connection: that line named alone",
       CrLfLines({"10:00:00 10/03/92 Connected With 2400"}), "01/03/92 31/03/92", Totals{1, 0, 0, 0, 0, 0, 0, 0, 0},
       "zentik : C:QMODEM.LOG : sa seule ligne lue ne porte « Connected With » en colonnes 21 à 34, où zentik "
       "cherche les connexions : aucune communication n'est comptée (les colonnes du journal : man zentik, section "
       "JOURNAL DE QMODEM)\n"},
      {"a quiet period: its connections all outside it, no note",
       CrLfLines({ConnectionLine("10/04/92"), NumberLine("5123456"), EndLine("00:06:01", "10/04/92")}),
       "01/03/92 31/03/92", Totals{3, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {"calls of 2000 and 2003, outside the Easter table",
       CrLfLines({ConnectionLine("10/03/00"), NumberLine("5123456"), EndLine("00:06:01", "10/03/00"),
                  ConnectionLine("10/03/03"), NumberLine("5123456"), EndLine("00:06:01", "10/03/03")}),
       "01/01/00 31/12/03", Totals{6, 4, 4, 722, 4, 0, 0, 2, 0},
       "zentik : des communications sont de 2000, 2003 : la table des dates de Pâques va de 1990 à 1999, et les "
       "autres années prennent les jours fériés de Pâques de 1999 (lundi de Pâques, Ascension, lundi de "
       "Pentecôte)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The report is compared as a whole below, so the notes of the previous case have to go first.
    ClearReport();
    // The period is two dates of 8 characters with a blank between them, so the last day starts at
    // index 8 + 1.
    settings.startDate = PeriodDayOf(c.period.substr(0, 8));
    settings.endDate = PeriodDayOf(c.period.substr(9));
    // After a stop the totals and the report would say nothing about the case, so the test ends
    // here and prints what was reported.
    ASSERT_FALSE(Scan(c.log).stopped) << Report();
    EXPECT_EQ(DescribeTotals(totals), DescribeTotals(c.expected));
    // An exact comparison: a note too many fails just as a missing one does, which is what the
    // case of the quiet period relies on.
    EXPECT_EQ(Report(), c.report);
  }
}

}  // namespace

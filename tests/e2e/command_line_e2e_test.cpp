// The command line of the real program: a mistyped option stops it before anything is
// read or drawn, "--" ends the options and the ordinary arguments left are noted, --du
// and --au choose the period without editing zentik.cfg, in two-digit or four-digit
// years, and --config and --log name the files from any folder. Each case of a
// period is run twice: with --csv, its rows read from
// standard output, and on the screen, whose row 10 is read through the terminal
// emulator; the screens are run side by side, each in a directory of its own.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness/captured_run.h"
#include "harness/e2e_support.h"
#include "harness/fault_checks.h"
#include "harness/scratch_directory.h"
#include "harness/terminal_harness.h"

namespace {

using e2e::CapturedRun;
using e2e::Describe;
using e2e::Lines;
using e2e::Diagnosis;
using e2e::ExitResult;
using e2e::RunCaptured;
using e2e::RunOptions;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;

// Today as the program writes it on row 10: DD/MM/YY.
std::string Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%d/%m/%y", &local);
  return text;
}

// ---- Mistyped options and "--" ----

// A mistyped option, or two that do not go together: one line on standard error, status
// 2, and nothing else happens: no byte on the terminal but that line, the terminal's
// modes untouched, no file read (the directory holds no zentik.cfg).
TEST(CommandLineEndToEnd, AMistypedOptionStopsBeforeAnythingIsReadOrDrawn) {
  struct Case {
    std::vector<std::string> arguments;
    std::string report;
  } cases[] = {
      {{"--cvs"}, "zentik : option inconnue « --cvs » (zentik --help pour l'aide)"},
      {{"/A", "--csv", "--hlep"}, "zentik : option inconnue « --hlep » (zentik --help pour l'aide)"},
      {{"--help", "--vresion"}, "zentik : option inconnue « --vresion » (zentik --help pour l'aide)"},
      {{"--\x1b[2J"}, "zentik : option inconnue « --\\x1b[2J » (zentik --help pour l'aide)"},
      // Not mistyped, but two answers to one question.
      {{"--par-numero", "--csv", "--par-mois"},
       "zentik : --par-numero et --par-mois ne vont pas ensemble : une seule sortie à la fois"},
      {{"--html", "--csv"}, "zentik : --html et --csv ne vont pas ensemble : une seule sortie à la fois"},
      {{"--par-mois", "/A", "--html"}, "zentik : --par-mois et --html ne vont pas ensemble : une seule sortie à la fois"},
      {{"--html", "--par-numero"},
       "zentik : --html et --par-numero ne vont pas ensemble : une seule sortie à la fois"},
      {{"--par-mois", "--par-an"}, "zentik : --par-mois et --par-an ne vont pas ensemble : une seule sortie à la fois"},
      {{"--par-an", "--csv", "--par-numero"},
       "zentik : --par-an et --par-numero ne vont pas ensemble : une seule sortie à la fois"},
      {{"--par-an", "--html"}, "zentik : --par-an et --html ne vont pas ensemble : une seule sortie à la fois"},
      // A stray argument beside a fault: the fault alone is said.
      {{"B", "--par-an", "--par-mois"},
       "zentik : --par-an et --par-mois ne vont pas ensemble : une seule sortie à la fois"},
      // One dash and a letter, or more: thinking of /A, or of another program's options.
      {{"-a"}, "zentik : option inconnue « -a » (zentik --help pour l'aide)"},
      {{"/A", "-xyz"}, "zentik : option inconnue « -xyz » (zentik --help pour l'aide)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ScratchDirectory directory;  // empty: no zentik.cfg to read
    RunOptions options = e2e::ZentikIn(directory);
    options.arguments = c.arguments;
    TerminalHarness h(options);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited && result.status == 2) << result.Describe();
    EXPECT_EQ(h.RawOutput(), c.report + "\r\n");
    EXPECT_TRUE(h.ModesAfter().SameAs(h.ModesBefore())) << h.ModesAfter().Describe();
  }
}

// "--" ends the options: after it "/A" is still the first ordinary argument and "--csv"
// is an ordinary one; an empty argument and a lone "-" are ordinary ones too. Each
// ordinary argument but a first "/A" changes nothing, and one note on standard error
// names them all.
TEST(CommandLineEndToEnd, DoubleDashEndsTheOptions) {
  const auto ignored = [](const std::string& shown) {
    return "zentik : argument ignoré : " + shown + " (seul /A compte, en premier argument)\n";
  };
  struct Case {
    std::vector<std::string> arguments;
    bool csv;           // the rows of the CSV list, else the screen as text
    std::string dates;  // the screen's row 10 from column 5, when it is the screen
    std::string note;   // standard error
  } cases[] = {
      {{"--"}, false, "Date de début: 01/03/92       Date de fin: 31/05/92", ""},
      {{"--", "/A"}, false, "Date de début: " + Today() + "       Date de fin: " + Today(), ""},
      {{"--", "--csv"}, false, "Date de début: 01/03/92       Date de fin: 31/05/92", ignored("« --csv »")},
      {{"--csv", "--"}, true, "", ""},
      {{""}, false, "Date de début: 01/03/92       Date de fin: 31/05/92", ignored("«  »")},
      {{"", "/A"}, false, "Date de début: 01/03/92       Date de fin: 31/05/92", ignored("«  », « /A »")},
      {{"-"}, false, "Date de début: 01/03/92       Date de fin: 31/05/92", ignored("« - »")},
      {{"-", "/A"}, false, "Date de début: 01/03/92       Date de fin: 31/05/92", ignored("« - », « /A »")},
      {{"--", "-a", "/A"}, false, "Date de début: 01/03/92       Date de fin: 31/05/92", ignored("« -a », « /A »")},
      {{"--csv", "--", "B", "/A"}, true, "", ignored("« B », « /A »")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.arguments.size()) + " arguments, first [" + c.arguments[0] + "]");
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    CapturedRun run = RunCaptured(e2e::kZentikBinary, c.arguments, directory.Path().string());
    ASSERT_TRUE(run.exited && run.status == 0) << Describe(run);
    EXPECT_EQ(run.standardError, c.note);
    std::vector<std::string> lines = Lines(run.standardOutput);
    if (c.csv) {
      ASSERT_EQ(lines.size(), 8u) << Describe(run);  // the header and seven calls
      EXPECT_EQ(lines.back(), "1992-04-20;10:30:00;\"022334455\";00:04:00;240;double durée;interzonale B;3;2;");
    } else {
      ASSERT_GE(lines.size(), 10u) << Describe(run);
      EXPECT_EQ(lines[9], "║ │ " + c.dates + "                      │ ║") << lines[9];
    }
  }
}

// ---- The period from the command line ----

// A log of a call on 15 January, 10 February and 20 March 1992, then on 31 December 1999
// and 1 January 2000, and a zentik.cfg for the first quarter of 1992. The calls of 1999
// and 2000 are in no two-digit period that holds 1992: by the keys, 991231 is after
// 920331 and 000101 before 920101.
const std::string kQuarterConfig =
    "C:QMODEM.LOG\r\n02\r\n0.73\r\n18.6\r\nJJ/MM/AA\r\n01/01/92\r\n31/03/92\r\n02 03 015 016\r\n";

std::string Call(const std::string& date) {
  return "10:00:00  " + date + "  Connected With CONNECT 2400/ARQ\r\n10:00:00  " + date +
         "  Number dialed   : 45678912\r\n10:14:10  " + date + "  Elapsed Online 00:14:10\r\n";
}

// 850 s at 10:00 on a weekday: 3 zonal units of 360 s, 2.19 francs, 2.
const std::string kJanuary = "1992-01-15;10:00:00;\"45678912\";00:14:10;850;normale;zonale;3;2;";
const std::string kFebruary = "1992-02-10;10:00:00;\"45678912\";00:14:10;850;normale;zonale;3;2;";
const std::string kMarch = "1992-03-20;10:00:00;\"45678912\";00:14:10;850;normale;zonale;3;2;";
const std::string kLastOf1999 = "1999-12-31;10:00:00;\"45678912\";00:14:10;850;normale;zonale;3;2;";  // a Friday
// A Saturday and New Year's Day: double durée, 2 units of 720 s, 1.46 francs, 1.
const std::string kFirstOf2000 = "2000-01-01;10:00:00;\"45678912\";00:14:10;850;double durée;zonale;2;1;";

// The note of a run that charges a call of 2000, whose Easter holidays are those of 1999.
const std::string kEasterNoteOf2000 =
    "zentik : des communications sont de 2000 : la table des dates de Pâques va de 1990 à 1999, et les autres "
    "années prennent les jours fériés de Pâques de 1999 (lundi de Pâques, Ascension, lundi de Pentecôte)";

// The columns a UTF-8 text takes on the screen: one a character.
int ColumnsOf(const std::string& text) {
  int columns = 0;
  for (unsigned char byte : text) columns += (byte & 0xC0) != 0x80;
  return columns;
}

// The rule above a table's totals row.
std::string Rule(int columns) {
  std::string rule;
  for (int i = 0; i < columns; ++i) rule += "─";
  return rule;
}

// --du and --au, in the two-digit form that chooses the calls by their date keys, as
// zentik.cfg's dates do, or with four digits (either of them), which chooses them by their
// real dates, the log's two-digit years by the century rule, so that one period runs from
// 1999 into 2000. A day that does not exist is refused.
TEST(CommandLineEndToEnd, DuAndAuChooseThePeriod) {
  const auto notADate = [](const std::string& option, const std::string& value) {
    return "zentik : " + option + " « " + value + " » n'est pas une date JJ/MM/AA ou JJ/MM/AAAA de 1981 à 2080";
  };
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> rows;  // of --csv, after the header, then the last of --par-mois --csv
    std::string dates;              // row 10 of the screen from column 5; empty when nothing is shown
    std::string message;            // the notes of the --csv run (UTF-8), or row 1 of a stop
    std::string report = "";        // after the message of a stop
  } cases[] = {
      {"the file's quarter", {}, 0, {kJanuary, kFebruary, kMarch, "total;3;3;0;9;0;0;2550;6;7"},
       "Date de début: 01/01/92       Date de fin: 31/03/92", ""},
      {"--du alone", {"--du", "01/02/92"}, 0, {kFebruary, kMarch, "total;2;2;0;6;0;0;1700;4;5"},
       "Date de début: 01/02/92       Date de fin: 31/03/92", ""},
      {"--au alone", {"--au", "29/02/92"}, 0, {kJanuary, kFebruary, "total;2;2;0;6;0;0;1700;4;5"},
       "Date de début: 01/01/92       Date de fin: 29/02/92", ""},
      {"both", {"--du", "01/02/92", "--au", "29/02/92"}, 0, {kFebruary, "total;1;1;0;3;0;0;850;2;2"},
       "Date de début: 01/02/92       Date de fin: 29/02/92", ""},
      {"the = form, in the other order", {"--au=31/01/92", "--du=15/01/92"}, 0, {kJanuary, "total;1;1;0;3;0;0;850;2;2"},
       "Date de début: 15/01/92       Date de fin: 31/01/92", ""},
      {"past the file's own range", {"--du", "01/12/91", "--au", "30/06/92"}, 0,
       {kJanuary, kFebruary, kMarch, "total;3;3;0;9;0;0;2550;6;7"}, "Date de début: 01/12/91       Date de fin: 30/06/92",
       ""},
      // Across 2000: 2 calls, 1 normal, 1 double, 5 units, 1,700 s, 3 francs; 3.558 with
      // VAT, 4.
      {"four digits across 2000", {"--du", "01/12/1999", "--au", "31/01/2000"}, 0,
       {kLastOf1999, kFirstOf2000, "total;2;1;1;5;0;0;1700;3;4"},
       "Date de début: 01/12/1999     Date de fin: 31/01/2000", kEasterNoteOf2000},
      {"four digits first, two after", {"--du", "31/12/1999", "--au", "01/01/00"}, 0,
       {kLastOf1999, kFirstOf2000, "total;2;1;1;5;0;0;1700;3;4"},
       "Date de début: 31/12/1999     Date de fin: 01/01/00", kEasterNoteOf2000},
      {"two digits first, four after", {"--du=31/12/99", "--au=01/01/2000"}, 0,
       {kLastOf1999, kFirstOf2000, "total;2;1;1;5;0;0;1700;3;4"},
       "Date de début: 31/12/99       Date de fin: 01/01/2000", kEasterNoteOf2000},
      // The file's 01/01/92 read as 1992: all five calls, 4 normal and 1 double, 14 units,
      // 4,250 s, 9 francs; 10.674 with VAT, 11.
      {"the last day the command line takes", {"--au", "31/12/2080"}, 0,
       {kJanuary, kFebruary, kMarch, kLastOf1999, kFirstOf2000, "total;5;4;1;14;0;0;4250;9;11"},
       "Date de début: 01/01/92       Date de fin: 31/12/2080", kEasterNoteOf2000},
      {"29 February of a leap year", {"--du", "29/02/1992"}, 0, {kMarch, "total;1;1;0;3;0;0;850;2;2"},
       "Date de début: 29/02/1992     Date de fin: 31/03/92", ""},
      // With two digits, the keys: no period runs from 96 into 03.
      {"two digits across 2000", {"--du", "01/01/96", "--au", "30/06/03"}, 2, {}, "",
       "zentik : la date de --du « 01/01/96 » est postérieure à celle de --au « 30/06/03 »"},
      {"a range out of order once replaced", {"--du", "01/04/92"}, 1, {}, "",
       "Erreur configuration: date début > date fin !",
       "zentik : la date de --du « 01/04/92 » est postérieure à la date de fin « 31/03/92 » de zentik.cfg"},
      {"a four-digit range out of order once replaced", {"--du", "29/02/2000"}, 1, {}, "",
       "Erreur configuration: date début > date fin !",
       "zentik : la date de --du « 29/02/2000 » est postérieure à la date de fin « 31/03/92 » de zentik.cfg"},
      {"a last day before the file's first", {"--au", "31/12/1991"}, 1, {}, "",
       "Erreur configuration: date début > date fin !",
       "zentik : la date de --au « 31/12/1991 » est antérieure à la date de début « 01/01/92 » de zentik.cfg"},
      {"/A with --du", {"/A", "--du", "01/02/92"}, 2, {}, "",
       "zentik : /A et --du ne vont pas ensemble : /A analyse la journée d'aujourd'hui seulement"},
      {"/A with --au", {"--au", "29/02/92", "/a"}, 2, {}, "",
       "zentik : /A et --au ne vont pas ensemble : /A analyse la journée d'aujourd'hui seulement"},
      {"a date too short", {"--du", "1/2/92"}, 2, {}, "", notADate("--du", "1/2/92")},
      {"no slashes", {"--au", "29-02-92"}, 2, {}, "", notADate("--au", "29-02-92")},
      {"a letter", {"--du", "0l/02/92"}, 2, {}, "", notADate("--du", "0l/02/92")},
      {"day 32", {"--du", "32/01/92"}, 2, {}, "", notADate("--du", "32/01/92")},
      {"month 13", {"--au", "15/13/92"}, 2, {}, "", notADate("--au", "15/13/92")},
      {"31 February", {"--au", "31/02/92"}, 2, {}, "", notADate("--au", "31/02/92")},
      {"29 February of a common year", {"--du", "29/02/93"}, 2, {}, "", notADate("--du", "29/02/93")},
      {"31 April", {"--au=31/04/92"}, 2, {}, "", notADate("--au", "31/04/92")},
      {"day 0", {"--du", "00/01/92"}, 2, {}, "", notADate("--du", "00/01/92")},
      {"month 13 with four digits", {"--du", "01/13/1992"}, 2, {}, "", notADate("--du", "01/13/1992")},
      {"before 1981", {"--du", "01/01/1980"}, 2, {}, "", notADate("--du", "01/01/1980")},
      {"after 2080", {"--au", "01/01/2081"}, 2, {}, "", notADate("--au", "01/01/2081")},
      {"--du after --au", {"--du", "01/03/92", "--au", "01/02/92"}, 2, {}, "",
       "zentik : la date de --du « 01/03/92 » est postérieure à celle de --au « 01/02/92 »"},
      {"a missing value", {"--au"}, 2, {}, "", "zentik : l'option --au attend une date JJ/MM/AA ou JJ/MM/AAAA"},
      {"a repeated option", {"--du", "01/02/92", "--du=01/03/92"}, 2, {}, "",
       "zentik : l'option --du est donnée deux fois"},
  };
  const std::string log = Call("15/01/92") + Call("10/02/92") + Call("20/03/92") + Call("31/12/99") + Call("01/01/00");

  // The screens first, side by side; then the CSV of each case, and the screen read back.
  std::vector<std::unique_ptr<ScratchDirectory>> directories;
  std::vector<std::unique_ptr<TerminalHarness>> screens;
  for (const Case& c : cases) {
    directories.push_back(std::make_unique<ScratchDirectory>());
    directories.back()->WriteFile("zentik.cfg", kQuarterConfig);
    directories.back()->WriteFile("QMODEM.LOG", log);
    RunOptions options = e2e::ZentikIn(*directories.back());
    options.arguments = c.arguments;
    screens.push_back(std::make_unique<TerminalHarness>(options));
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string standardError = c.report.empty() ? c.message + "\n" : c.message + "\n" + c.report + "\n";
    std::vector<std::string> csvArguments = c.arguments;
    csvArguments.insert(csvArguments.begin(), "--csv");
    CapturedRun csv = RunCaptured(e2e::kZentikBinary, csvArguments, directories[i]->Path().string());
    EXPECT_TRUE(csv.exited && csv.status == c.status) << Describe(csv);
    std::vector<std::string> lines = Lines(csv.standardOutput);
    if (c.status == 0) {
      ASSERT_FALSE(lines.empty()) << Describe(csv);
      EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
                std::vector<std::string>(c.rows.begin(), c.rows.end() - 1));
      EXPECT_EQ(csv.standardError, c.message.empty() ? "" : c.message + "\n");
    } else {
      EXPECT_TRUE(lines.empty()) << Describe(csv);
      EXPECT_EQ(csv.standardError, standardError);
    }
    // The bill's totals over the same period: the month table's last row.
    std::vector<std::string> monthArguments = c.arguments;
    monthArguments.insert(monthArguments.begin(), {"--par-mois", "--csv"});
    CapturedRun months = RunCaptured(e2e::kZentikBinary, monthArguments, directories[i]->Path().string());
    EXPECT_TRUE(months.exited && months.status == c.status) << Describe(months);
    if (c.status == 0) {
      ASSERT_FALSE(Lines(months.standardOutput).empty()) << Describe(months);
      lines.push_back(Lines(months.standardOutput).back());
      EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.rows);
    } else {
      EXPECT_EQ(months.standardOutput, "") << Describe(months);
      EXPECT_EQ(months.standardError, standardError);
    }

    TerminalHarness& h = *screens[i];
    if (c.status == 0) {
      ASSERT_TRUE(e2e::AtThePrompt(h));
      EXPECT_EQ(h.RowText(10, 5, 4 + ColumnsOf(c.dates)), c.dates) << Diagnosis(h);
      h.SendKeys(e2e::keys::kEnter);
      EXPECT_EQ(h.WaitForExit().status, 0);
    } else if (c.status == 1) {
      ExitResult result = h.WaitForExit();
      EXPECT_TRUE(result.exited && result.status == 1) << result.Describe();
      EXPECT_EQ(h.RowText(1, 1, 45), c.message) << Diagnosis(h);
      EXPECT_EQ(e2e::TextFrom(h, 2), c.report) << Diagnosis(h);
    } else {
      ExitResult result = h.WaitForExit();
      EXPECT_TRUE(result.exited && result.status == 2) << result.Describe();
      EXPECT_EQ(h.RawOutput(), c.message + "\r\n") << "nothing is drawn";
    }
  }
}

// The months and the years of a period across 2000: December 1999 and January 2000 are
// two months in a row, 1999 and 2000 two years, and the years add up to the bill of the
// month table's totals row, which the table of years shows the same. The years with no
// call between the first and the last have their row of zeros.
TEST(CommandLineEndToEnd, TheMonthsAndTheYearsOfAPeriodAcross2000) {
  ScratchDirectory directory;
  directory.WriteFile("zentik.cfg", kQuarterConfig);
  directory.WriteFile("QMODEM.LOG",
                      Call("15/01/92") + Call("10/02/92") + Call("20/03/92") + Call("31/12/99") + Call("01/01/00"));
  const std::string root = directory.Path().string();
  const std::string kFigures =
      "communications;normales;double durée;unités zonales;interzonales A;interzonales B;secondes;coût;TVA comprise";

  CapturedRun months = RunCaptured(e2e::kZentikBinary, {"--par-mois", "--csv", "--du", "01/12/1999", "--au", "31/01/2000"}, root);
  ASSERT_TRUE(months.exited && months.status == 0) << Describe(months);
  EXPECT_EQ(Lines(months.standardOutput),
            (std::vector<std::string>{"mois;" + kFigures, "1999-12;1;1;0;3;0;0;850;2;2", "2000-01;1;0;1;2;0;0;850;1;1",
                                      "total;2;1;1;5;0;0;1700;3;4"}))
      << Describe(months);

  // From 1992 to 2000: 6 francs in 1992 (7.116 with VAT, 7), 2 in 1999, 1 in 2000 (1.186,
  // 1); each year's TTC rounded on its own, 7 + 2 + 1 = 10 against the bill's 11.
  const std::vector<std::string> kYearRows = {"1992;3;3;0;9;0;0;2550;6;7", "1993;0;0;0;0;0;0;0;0;0",
                                               "1994;0;0;0;0;0;0;0;0;0",   "1995;0;0;0;0;0;0;0;0;0",
                                               "1996;0;0;0;0;0;0;0;0;0",   "1997;0;0;0;0;0;0;0;0;0",
                                               "1998;0;0;0;0;0;0;0;0;0",   "1999;1;1;0;3;0;0;850;2;2",
                                               "2000;1;0;1;2;0;0;850;1;1"};
  const std::string kBill = "total;5;4;1;14;0;0;4250;9;11";
  CapturedRun years = RunCaptured(e2e::kZentikBinary, {"--csv", "--au=31/12/2080", "--par-an"}, root);
  ASSERT_TRUE(years.exited && years.status == 0) << Describe(years);
  EXPECT_EQ(years.standardError, kEasterNoteOf2000 + "\n");
  // Every year of the period, 1992 to 2080, those after the last call rows of zeros.
  std::vector<std::string> expected = {"année;" + kFigures};
  expected.insert(expected.end(), kYearRows.begin(), kYearRows.end());
  for (int year = 2001; year <= 2080; ++year) expected.push_back(std::to_string(year) + ";0;0;0;0;0;0;0;0;0");
  expected.push_back(kBill);
  const std::vector<std::string> yearLines = Lines(years.standardOutput);
  EXPECT_EQ(yearLines, expected) << Describe(years);
  CapturedRun allMonths = RunCaptured(e2e::kZentikBinary, {"--csv", "--au=31/12/2080", "--par-mois"}, root);
  ASSERT_TRUE(allMonths.exited && allMonths.status == 0) << Describe(allMonths);
  ASSERT_FALSE(Lines(allMonths.standardOutput).empty());
  EXPECT_EQ(Lines(allMonths.standardOutput).back(), kBill);
  ASSERT_EQ(Lines(allMonths.standardOutput).size(), 1 + 89 * 12 + 1u) << "January 1992 to December 2080";
  EXPECT_EQ(Lines(allMonths.standardOutput)[1], "1992-01;1;1;0;3;0;0;850;2;2");
  EXPECT_EQ(Lines(allMonths.standardOutput)[89 * 12], "2080-12;0;0;0;0;0;0;0;0;0");
  // The figures of the year rows, but the amount with VAT, add up to the bill's.
  for (std::size_t field = 0; field < 8; ++field) {
    long sum = 0;
    for (const std::string& row : kYearRows) {
      std::size_t at = 0;
      for (std::size_t skip = 0; skip <= field; ++skip) at = row.find(';', at) + 1;
      sum += std::stol(row.substr(at));
    }
    std::size_t at = 0;
    for (std::size_t skip = 0; skip <= field; ++skip) at = kBill.find(';', at) + 1;
    EXPECT_EQ(sum, std::stol(kBill.substr(at))) << "field " << field + 1;
  }

  // The table: the dearest year fills the bar's 16 columns, 1999's 2 francs of 6 take
  // 5.33, shown as 5 and a half, 2000's 1 franc 2.67, 2 and a half.
  CapturedRun table = RunCaptured(e2e::kZentikBinary, {"--par-an", "--au", "31/12/2000"}, root);
  ASSERT_TRUE(table.exited && table.status == 0) << Describe(table);
  EXPECT_EQ(Lines(table.standardOutput),
            (std::vector<std::string>{
                "Note ZRK par année du 01/01/92 au 31/12/2000 (francs, TVA 18,6%)",
                "",
                "Année  Comm.     Durée  Zon.  Int.A  Int.B  Coût  TTC",
                "1992       3  00:42:30     9      0      0     6    7  ████████████████",
                "1993       0  00:00:00     0      0      0     0    0",
                "1994       0  00:00:00     0      0      0     0    0",
                "1995       0  00:00:00     0      0      0     0    0",
                "1996       0  00:00:00     0      0      0     0    0",
                "1997       0  00:00:00     0      0      0     0    0",
                "1998       0  00:00:00     0      0      0     0    0",
                "1999       1  00:14:10     3      0      0     2    2  █████▌",
                "2000       1  00:14:10     2      0      0     1    1  ██▌",
                Rule(53),
                "Total      5  01:10:50    14      0      0     9   11",
            }))
      << Describe(table);
}

// ---- The files from the command line ----

// --config reads a configuration from another folder, named relatively or from the root,
// or that folder's zentik.cfg (ZENTIK.CFG as DOS wrote it) when it names the folder, and
// a relative log path in it, as written or as a DOS path, is taken from that folder;
// --log reads a Linux path of any length in place of the configured log. Row 8 shows the
// path in force, each character as its CP437 glyph ("?" for "€", which CP437 lacks), cut
// with "…" in column 76, before the frame's border; row 16 tells which log was read. A log
// of the command line that cannot be opened is named by the message, cut to its two rows,
// and by the report, whole, with the system's reason.
TEST(CommandLineEndToEnd, TheConfigurationAndTheLogFromAnotherFolder) {
  namespace fs = std::filesystem;
  ScratchDirectory root;      // holds qmodem/ and the other logs
  ScratchDirectory elsewhere;  // an empty folder to run in
  const fs::path qmodem = root.Path() / "qmodem";
  fs::create_directories(qmodem / "logs");
  fs::copy_file(e2e::kExamplesDir / "zentik.cfg", qmodem / "zentik.cfg");
  fs::copy_file(e2e::kExamplesDir / "QMODEM.LOG", qmodem / "QMODEM.LOG");
  std::string dosConfig = e2e::ReadBytes(e2e::kExamplesDir / "zentik.cfg");
  dosConfig.replace(dosConfig.find("C:QMODEM.LOG"), 12, "C:LOGS\\JOURNAL.LOG");
  root.WriteFile("qmodem/dos.cfg", dosConfig);
  const std::string oneCall = Call("05/03/92");  // three lines
  root.WriteFile("qmodem/logs/journal.log", oneCall + oneCall);
  fs::create_directories(root.Path() / "majuscules" / "logs");
  root.WriteFile("majuscules/ZENTIK.CFG", dosConfig);
  root.WriteFile("majuscules/logs/journal.log", oneCall + oneCall + oneCall + oneCall);
  const std::string longFolder = std::string(200, 'x') + "/relevés €";
  fs::create_directories(root.Path() / longFolder);
  const std::string longLog = root.Path().string() + "/" + longFolder + "/journal.log";
  root.WriteFile(longFolder + "/journal.log", oneCall);
  fs::create_directories(root.Path() / "courts");
  root.WriteFile("courts/relevés €.log", oneCall + oneCall + oneCall);
  const std::string config = (qmodem / "zentik.cfg").string();
  const std::string missing = root.Path().string() + "/" + longFolder + "/absent.log";
  const std::string ellipsis = "…";

  struct Case {
    const char* name;
    const ScratchDirectory& from;
    std::vector<std::string> arguments;
    std::string logShown;  // row 8 from column 20 to 76, blanks included
    std::string linesRead;
    std::string message;   // rows 1 and 2 of a stop, joined
    std::string report;
  } cases[] = {
      {"--config relative", root, {"--config", "qmodem/zentik.cfg"}, "C:QMODEM.LOG", "33", "", ""},
      {"--config= from the root, run elsewhere", elsewhere, {"--config=" + config}, "C:QMODEM.LOG", "33", "", ""},
      {"a DOS path from the configuration's folder", elsewhere, {"--config", (qmodem / "dos.cfg").string()},
       "C:LOGS\\JOURNAL.LOG", "6", "", ""},
      {"--config a folder", root, {"--config", "qmodem"}, "C:QMODEM.LOG", "33", "", ""},
      {"--config= a folder with ZENTIK.CFG, run elsewhere", elsewhere, {"--config=" + (root.Path() / "majuscules").string()},
       "C:LOGS\\JOURNAL.LOG", "12", "", ""},
      {"--log relative to the current folder", root, {"--config", "qmodem/zentik.cfg", "--log", "courts/relevés €.log"},
       "courts/relevés ?.log", "9", "", ""},
      {"--log= a long path from the root", elsewhere, {"--log=" + longLog, "--config", config},
       longLog.substr(0, 56) + ellipsis, "3", "", ""},
      {"--log that cannot be opened", elsewhere, {"--config", config, "--log", missing}, "", "",
       "Impossible d'ouvrir " + missing.substr(0, 119) + ellipsis + ". Programme aborté !",
       "zentik : « " + missing + " » n'a pas pu être ouvert : " + std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options = e2e::ZentikIn(c.from);
    options.arguments = c.arguments;
    TerminalHarness h(options);
    if (c.message.empty()) {
      ASSERT_TRUE(e2e::AtThePrompt(h));
      EXPECT_EQ(h.RowText(8, 5, 19), "Fichier \"log\": ") << Diagnosis(h);
      EXPECT_EQ(h.RowText(8, 20, 76).substr(0, c.logShown.size()), c.logShown) << Diagnosis(h);
      EXPECT_EQ(h.RowText(8, 77, 80), " │ ║") << Diagnosis(h);
      EXPECT_EQ(h.RowText(16, 5, 27 + static_cast<int>(c.linesRead.size())), "Nombre de lignes lues: " + c.linesRead)
          << Diagnosis(h);
      h.SendKeys(e2e::keys::kEnter);
      EXPECT_EQ(h.WaitForExit().status, 0);
    } else {
      ExitResult result = h.WaitForExit();
      EXPECT_TRUE(result.exited && result.status == 1) << result.Describe();
      EXPECT_EQ(h.RowText(1) + h.RowText(2), c.message) << Diagnosis(h);
      // Below the message, after the blank row that a message of two whole rows leaves.
      std::string below = e2e::TextFrom(h, 3);
      EXPECT_EQ(below.erase(0, below.find_first_not_of(' ')), c.report) << Diagnosis(h);
    }
    e2e::ExpectTerminalAsFound(h);
  }
}

}  // namespace

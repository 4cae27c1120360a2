// The program's outputs beside its screen: --help and --version, every call priced as
// CSV with --csv, the bill month by month, year by year and number by number (--par-mois,
// --par-an, --par-numero) as a table or as CSV, the names of the numbers in each of them,
// the numbers cut at 20 digits, and the screen as plain text when standard output is no
// terminal (a pipe, a file, a cron job). The CSV and text runs read standard output and standard
// error whole from pipes; the runs that must leave a terminal untouched run in the pty.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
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
using e2e::kExamplesDir;
using e2e::kZentikBinary;
using e2e::RunCaptured;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;

// The fields of a CSV line split at every ";" (the examples' fields hold none; their
// quotes, where they have any, are left in place).
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t end; (end = line.find(';', start)) != std::string::npos; start = end + 1)
    fields.push_back(line.substr(start, end - start));
  fields.push_back(line.substr(start));
  return fields;
}

// What a pty made of the program's line feeds, back as they were written.
std::string WithoutCarriageReturns(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// ---- --help and --version ----

// In any position, in a directory without zentik.cfg: the text on standard output, status
// 0, and the terminal never touched: its modes as before, nothing but the text sent.
TEST(OutputsEndToEnd, HelpAndVersionTouchNeitherTheTerminalNorAFile) {
  // An ordinary argument but a first "/A" is noted after the text, on standard error.
  const std::string kIgnored = "zentik : argument ignoré : « x », « /A » (seul /A compte, en premier argument)\n";
  struct Case {
    std::vector<std::string> arguments;
    bool help;
    std::string note = "";
  } cases[] = {{{"--version"}, false}, {{"x", "/A", "--version"}, false, kIgnored}, {{"--help"}, true},
               {{"--csv", "--help", "--version"}, true}, {{"-V"}, false}, {{"/A", "-h"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    ScratchDirectory directory;  // empty: no zentik.cfg
    e2e::RunOptions options = e2e::ZentikIn(directory);
    options.arguments = c.arguments;
    TerminalHarness h(options);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited) << result.Describe();
    EXPECT_EQ(result.status, 0) << result.Describe();
    const std::string text = WithoutCarriageReturns(h.RawOutput());
    if (c.help) {
      EXPECT_EQ(text.rfind("Usage : zentik ", 0), 0u) << text;
      for (const char* piece : {"/A ", "--csv", "-h, --help", "-V, --version", "--config FICHIER", "--log FICHIER",
                                "  --  ", "Codes de retour", "255", "man zentik", "zentik 1.5"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    } else {
      EXPECT_EQ(text, "zentik 1.5\n" + c.note);
    }
    EXPECT_TRUE(h.ModesAfter().SameAs(h.ModesBefore())) << h.ModesAfter().Describe();
    EXPECT_EQ(e2e::UndocumentedOutput(h.RawOutput()), "");
    EXPECT_EQ(h.RawOutput().find('\x1b'), std::string::npos);
  }
}

// ---- --csv ----

// The last row of --par-mois --csv run in `directory`: the bill's totals.
std::string MonthCsvTotals(const ScratchDirectory& directory, std::vector<std::string> arguments = {}) {
  arguments.insert(arguments.end(), {"--par-mois", "--csv"});
  CapturedRun months = RunCaptured(kZentikBinary, arguments, directory.Path().string());
  EXPECT_TRUE(months.exited && months.status == 0) << Describe(months);
  const std::vector<std::string> lines = Lines(months.standardOutput);
  return lines.empty() ? "" : lines.back();
}

// Both bundled examples: the header and a row for each call of the period, nothing else,
// each with the header's ten fields, its number in quotes and, without a file of names, an
// empty name last; the costs add up to the
// cost of the month table's totals row, whose cost and amount with VAT are the screen's
// bill.
TEST(OutputsEndToEnd, TheCsvOfEachExampleAddsUpToTheBillOnTheScreen) {
  for (const char* example : {"", "month-first"}) {
    SCOPED_TRACE(example);
    ScratchDirectory directory;
    e2e::CopyExample(directory, kExamplesDir / example);
    CapturedRun csv = RunCaptured(kZentikBinary, {"--csv"}, directory.Path().string());
    ASSERT_TRUE(csv.exited && csv.status == 0) << Describe(csv);
    EXPECT_EQ(csv.standardError, "");
    std::vector<std::string> lines = Lines(csv.standardOutput);
    ASSERT_GE(lines.size(), 2u) << Describe(csv);
    EXPECT_EQ(lines.front(), "date;heure;numéro;durée;secondes;période;zone;unités;coût;nom");
    std::vector<std::string> totals = Fields(MonthCsvTotals(directory));
    ASSERT_EQ(totals.size(), 10u);
    EXPECT_EQ(totals[0], "total");
    long costs = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      std::vector<std::string> fields = Fields(lines[i]);
      ASSERT_EQ(fields.size(), 10u) << lines[i];
      EXPECT_TRUE(std::regex_match(fields[2], std::regex("\"[0-9]*\""))) << lines[i];
      EXPECT_EQ(fields[9], "") << lines[i];
      costs += std::stol(fields[8]);
    }
    EXPECT_EQ(std::to_string(costs), totals[8]);

    // The same run on its screen, as text: its bill line.
    CapturedRun screen = RunCaptured(kZentikBinary, {}, directory.Path().string());
    ASSERT_TRUE(screen.exited && screen.status == 0) << Describe(screen);
    std::smatch bill;
    ASSERT_TRUE(std::regex_search(screen.standardOutput, bill, std::regex("Note ZRK: (-?\\d+) frs \\((-?\\d+) frs")))
        << screen.standardOutput;
    EXPECT_EQ(bill[1].str(), totals[8]);
    EXPECT_EQ(bill[2].str(), totals[9]);
  }
}

// "/A" counts only as the first argument left once the options are taken out.
TEST(OutputsEndToEnd, SlashAIsTheFirstArgumentLeftByTheOptions) {
  struct Case {
    std::vector<std::string> arguments;
    bool today;
  } cases[] = {{{"--csv"}, false}, {{"--csv", "/A"}, true}, {{"/a", "--csv"}, true}, {{"--csv", "x", "/A"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.size());
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    CapturedRun run = RunCaptured(kZentikBinary, c.arguments, directory.Path().string());
    ASSERT_TRUE(run.exited && run.status == 0) << Describe(run);
    // Today holds none of the example's calls of 1992: the header alone.
    EXPECT_EQ(Lines(run.standardOutput).size(), c.today ? 1u : 8u) << Describe(run);
  }
}

// A stop in --csv: its message on standard error in UTF-8, status 1, and the rows listed
// before it stay on standard output.
TEST(OutputsEndToEnd, ACsvStopWritesItsMessageOnStandardError) {
  const std::string config = e2e::ReadBytes(kExamplesDir / "zentik.cfg");
  const std::string log = e2e::ReadBytes(kExamplesDir / "QMODEM.LOG");
  const std::string numberLine = "20:30:00  05/03/92  Number dialed   : 03 21 45 67 89\r\n";
  const std::string truncated = log.substr(0, log.find(numberLine) + numberLine.size());
  struct Case {
    const char* name;
    std::string config;
    std::string log;
    std::size_t linesOut;
    std::string message;  // and the report's line after it
  } cases[] = {
      {"no zone line", config.substr(0, config.rfind("\r\n02 ") + 2), log, 0,
       "Impossible de trouver les zones contigües au préfixe !\nErreur: le fichier de configuration est incomplet !\n"
       "zentik : zentik.cfg : aucune ligne après la date de fin ne commence par votre préfixe « 02 » (attendu : la "
       "ligne des zones contiguës, le préfixe puis les codes, comme « 02 03 015 »)\n"},
      {"the log ends within a call", config, truncated, 2, "Terminaison anormale du fichier C:QMODEM.LOG.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    directory.WriteFile("zentik.cfg", c.config);
    directory.WriteFile("QMODEM.LOG", c.log);
    CapturedRun run = RunCaptured(kZentikBinary, {"--csv"}, directory.Path().string());
    EXPECT_TRUE(run.exited && run.status == 1) << Describe(run);
    EXPECT_EQ(run.standardError, c.message);
    std::vector<std::string> lines = Lines(run.standardOutput);
    EXPECT_EQ(lines.size(), c.linesOut) << Describe(run);
    if (c.linesOut > 1) {
      EXPECT_EQ(lines[1], "1992-03-03;09:15:00;\"45678912\";00:14:10;850;normale;zonale;3;2;");
    }
  }
}

// Two calls of 2,000,000,000 frs (one unit each at that unit price) make a total past the
// 32 bits of the bill: the run ends with status 2 and the one line that names the total,
// and no bill is shown or listed, on the screen as in the CSV (whose rows of the calls
// before the stop stay) and in the month table's CSV, which holds the bill's totals.
TEST(OutputsEndToEnd, ATotalPastItsLimitEndsTheRunWithoutABill) {
  std::string config = e2e::ReadBytes(kExamplesDir / "zentik.cfg");
  const std::size_t price = config.find("\r\n0.73\r\n");
  ASSERT_NE(price, std::string::npos);
  config.replace(price, 8, "\r\n2000000000\r\n");
  const std::string log =
      "10:00:00  10/03/92  Connected With CONNECT 2400/ARQ\r\n"
      "10:00:00  10/03/92  Number dialed   : 45 67 89 12\r\n"
      "10:06:00  10/03/92  Elapsed Online 00:06:00\r\n"
      "11:00:00  10/03/92  Connected With CONNECT 2400/ARQ\r\n"
      "11:00:00  10/03/92  Number dialed   : 45 67 89 12\r\n"
      "11:06:00  10/03/92  Elapsed Online 00:06:00\r\n";
  const std::string report = "zentik : coût total hors de la limite de 32 bits (somme des appels facturés)\n";
  {
    SCOPED_TRACE("on the screen");
    ScratchDirectory directory;
    directory.WriteFile("zentik.cfg", config);
    directory.WriteFile("QMODEM.LOG", log);
    TerminalHarness h(e2e::ZentikIn(directory));
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited && result.status == 2) << result.Describe() << Diagnosis(h);
    const std::string output = WithoutCarriageReturns(h.RawOutput());
    EXPECT_NE(output.find(report), std::string::npos) << Diagnosis(h);
    EXPECT_EQ(output.find("Note ZRK"), std::string::npos) << Diagnosis(h);
    EXPECT_EQ(output.find("-294967296"), std::string::npos) << Diagnosis(h);
    e2e::ExpectTerminalAsFound(h);
  }
  {
    SCOPED_TRACE("--csv");
    ScratchDirectory directory;
    directory.WriteFile("zentik.cfg", config);
    directory.WriteFile("QMODEM.LOG", log);
    CapturedRun run = RunCaptured(kZentikBinary, {"--csv"}, directory.Path().string());
    EXPECT_TRUE(run.exited && run.status == 2) << Describe(run);
    EXPECT_EQ(run.standardError, report);
    EXPECT_EQ(Lines(run.standardOutput),
              (std::vector<std::string>{"date;heure;numéro;durée;secondes;période;zone;unités;coût;nom",
                                        "1992-03-10;10:00:00;\"45678912\";00:06:00;360;normale;zonale;1;2000000000;"}));
  }
  {
    SCOPED_TRACE("--par-mois --csv");
    ScratchDirectory directory;
    directory.WriteFile("zentik.cfg", config);
    directory.WriteFile("QMODEM.LOG", log);
    CapturedRun run = RunCaptured(kZentikBinary, {"--par-mois", "--csv"}, directory.Path().string());
    EXPECT_TRUE(run.exited && run.status == 2) << Describe(run);
    EXPECT_EQ(run.standardError, report);
    EXPECT_EQ(run.standardOutput, "");
  }
}

// --csv and the breakdowns on a terminal: their lines and nothing else; no screen, no
// mode changed, no wait.
TEST(OutputsEndToEnd, TheCsvAndTheBreakdownsOnATerminalLeaveItsModesAlone) {
  struct Case {
    std::vector<std::string> arguments;
    std::string firstRow;  // its first characters
  } cases[] = {{{"--csv"}, "date"},
               {{"--par-mois"}, "Note ZRK par mois du 01/03/92"},
               {{"--par-an"}, "Note ZRK par année du 01/03/92"},
               {{"--csv", "--par-numero"}, "numéro;communications"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    e2e::RunOptions options = e2e::ZentikIn(directory);
    options.arguments = c.arguments;
    TerminalHarness h(options);
    ExitResult result = h.WaitForExit();
    EXPECT_EQ(result.status, 0) << result.Describe();
    EXPECT_EQ(h.RawOutput().find('\x1b'), std::string::npos) << Diagnosis(h);
    EXPECT_EQ(h.RowText(1).rfind(c.firstRow, 0), 0u) << h.RowText(1);
    EXPECT_TRUE(h.ModesAfter().SameAs(h.ModesBefore())) << h.ModesAfter().Describe();
  }
}

// ---- The breakdowns: --par-mois, --par-numero ----

// The columns a line of UTF-8 takes on a terminal: one per character.
std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  for (unsigned char byte : line) columns += (byte & 0xC0) != 0x80;
  return columns;
}

// Seconds as the tables show the time on line: hours (at least two digits), minutes,
// seconds.
std::string HoursMinutesSeconds(long seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

// The blank-separated words of a line.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream stream(line);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// Both bundled examples, each breakdown as CSV and as the table: status 0, nothing on
// standard error; the CSV's rows add up to its totals row, which holds the screen's bill
// and the cost the --csv list's costs add up to, the same figures in the three tables
// (the numbers' labels in quotes, and their names last, empty without a file of names);
// the table has a row for each CSV row, fits 80 columns and ends with the same totals.
TEST(OutputsEndToEnd, TheBreakdownsOfEachExampleAddUpToTheBill) {
  for (const char* example : {"", "month-first"}) {
    ScratchDirectory directory;
    e2e::CopyExample(directory, kExamplesDir / example);
    CapturedRun list = RunCaptured(kZentikBinary, {"--csv"}, directory.Path().string());
    ASSERT_TRUE(list.exited && list.status == 0) << Describe(list);
    const std::vector<std::string> calls = Lines(list.standardOutput);
    long listCost = 0;
    for (std::size_t row = 1; row < calls.size(); ++row) listCost += std::stol(Fields(calls[row]).at(8));
    CapturedRun screen = RunCaptured(kZentikBinary, {}, directory.Path().string());
    std::smatch bill;
    ASSERT_TRUE(std::regex_search(screen.standardOutput, bill, std::regex("Note ZRK: (-?\\d+) frs \\((-?\\d+) frs")))
        << screen.standardOutput;
    for (const char* breakdown : {"--par-mois", "--par-an", "--par-numero"}) {
      SCOPED_TRACE(std::string(example) + " " + breakdown);
      CapturedRun csv = RunCaptured(kZentikBinary, {breakdown, "--csv"}, directory.Path().string());
      ASSERT_TRUE(csv.exited && csv.status == 0) << Describe(csv);
      EXPECT_EQ(csv.standardError, "");
      std::vector<std::string> rows = Lines(csv.standardOutput);
      ASSERT_GE(rows.size(), 3u) << Describe(csv);
      const bool byNumber = std::string(breakdown) == "--par-numero";
      const std::size_t fields = byNumber ? 11u : 10u;
      EXPECT_EQ(Fields(rows.front()).size(), fields) << rows.front();
      std::vector<std::string> totals = Fields(rows.back());
      ASSERT_EQ(totals.size(), fields) << rows.back();
      if (byNumber) {
        EXPECT_EQ(Fields(rows.front()).back(), "nom");
        EXPECT_EQ(totals.back(), "");
        totals.pop_back();
      }
      EXPECT_EQ(totals[0], byNumber ? "\"total\"" : "total");
      totals[0] = "total";
      EXPECT_EQ(totals, Fields(MonthCsvTotals(directory)));
      EXPECT_EQ(totals[8], std::to_string(listCost));
      EXPECT_EQ(totals[8], bill[1].str());
      EXPECT_EQ(totals[9], bill[2].str());
      for (std::size_t field = 1; field < 9; ++field) {
        long sum = 0;
        for (std::size_t row = 1; row + 1 < rows.size(); ++row) {
          ASSERT_EQ(Fields(rows[row]).size(), fields) << rows[row];
          if (byNumber) {
            EXPECT_TRUE(std::regex_match(Fields(rows[row])[0], std::regex("\"[0-9]+\""))) << rows[row];
            EXPECT_EQ(Fields(rows[row]).back(), "") << rows[row];
          }
          sum += std::stol(Fields(rows[row])[field]);
        }
        EXPECT_EQ(std::to_string(sum), totals[field]) << "field " << field;
      }

      CapturedRun table = RunCaptured(kZentikBinary, {breakdown}, directory.Path().string());
      ASSERT_TRUE(table.exited && table.status == 0) << Describe(table);
      EXPECT_EQ(table.standardError, "");
      std::vector<std::string> lines = Lines(table.standardOutput);
      // The title, a blank line, the header, a row for each CSV row, the rule, the totals.
      ASSERT_EQ(lines.size(), rows.size() + 3) << table.standardOutput;
      for (const std::string& line : lines) EXPECT_LE(Columns(line), 80u) << line;
      EXPECT_EQ(Words(lines.back()),
                (std::vector<std::string>{"Total", totals[1], HoursMinutesSeconds(std::stol(totals[7])), totals[4],
                                          totals[5], totals[6], totals[8], totals[9]}));
    }
  }
}

// A stop in a breakdown: its message on standard error, status 1, and no table.
TEST(OutputsEndToEnd, ABreakdownStopWritesItsMessageAndNoTable) {
  const std::string log = e2e::ReadBytes(kExamplesDir / "QMODEM.LOG");
  const std::string numberLine = "20:30:00  05/03/92  Number dialed   : 03 21 45 67 89\r\n";
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"--par-mois"}, std::vector<std::string>{"--par-numero", "--csv"}}) {
    SCOPED_TRACE(arguments.front());
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    directory.WriteFile("QMODEM.LOG", log.substr(0, log.find(numberLine) + numberLine.size()));
    CapturedRun run = RunCaptured(kZentikBinary, arguments, directory.Path().string());
    EXPECT_TRUE(run.exited && run.status == 1) << Describe(run);
    EXPECT_EQ(run.standardError, "Terminaison anormale du fichier C:QMODEM.LOG.\n");
    EXPECT_EQ(run.standardOutput, "");
  }
}

// A table whose rows all stay within 32 bits but whose total amount with VAT does not:
// 100 numbers, one call of one unit each, over three months. At 18,106,945 frs a unit
// the cost, 1,810,694,500 frs, still fits, its amount with VAT (18.6%),
// 2,147,483,677 frs, does not, and no number or month comes near: each table, as text or
// as CSV, ends the run with status 2 and the one line that names the amount, and writes
// nothing at all, not even its title. One franc less a unit, 1,810,694,400 frs with VAT
// make 2,147,483,558 frs, which fits: the same tables come out whole with that total.
TEST(OutputsEndToEnd, ATableWhoseTotalWithVatPassesItsLimitWritesNothing) {
  std::string log;
  for (int call = 0; call < 100; ++call) {
    char lines[256];
    const int month = 3 + call % 3;
    const int day = 1 + call / 3 % 28;
    std::snprintf(lines, sizeof lines,
                  "10:00:00  %02d/%02d/92  Connected With 2400\r\n"
                  "10:00:00  %02d/%02d/92  Number dialed   : 4567%04d\r\n"
                  "10:06:00  %02d/%02d/92  Elapsed Online 00:06:00\r\n",
                  day, month, day, month, call, day, month);
    log += lines;
  }
  const std::string example = e2e::ReadBytes(kExamplesDir / "zentik.cfg");
  const std::size_t price = example.find("\r\n0.73\r\n");
  ASSERT_NE(price, std::string::npos);
  struct Table {
    const char* name;
    std::vector<std::string> arguments;
    bool csv;
  } tables[] = {{"--par-numero", {"--par-numero"}, false},
                {"--par-numero --csv", {"--par-numero", "--csv"}, true},
                {"--par-mois", {"--par-mois"}, false},
                {"--par-mois --csv", {"--par-mois", "--csv"}, true}};
  struct Price {
    const char* unitPrice;
    bool fits;
  } prices[] = {{"18106945", false}, {"18106944", true}};
  for (const Price& p : prices)
    for (const Table& t : tables) {
      SCOPED_TRACE(std::string(t.name) + " at " + p.unitPrice + " frs a unit");
      std::string config = example;
      config.replace(price + 2, 4, p.unitPrice);
      ScratchDirectory directory;
      directory.WriteFile("zentik.cfg", config);
      directory.WriteFile("QMODEM.LOG", log);
      CapturedRun run = RunCaptured(kZentikBinary, t.arguments, directory.Path().string());
      if (!p.fits) {
        EXPECT_TRUE(run.ended && run.exited && run.status == 2) << Describe(run);
        EXPECT_EQ(run.standardError,
                  "zentik : montant TVA comprise hors de la limite de 32 bits (total x taux de TVA)\n");
        EXPECT_EQ(run.standardOutput, "");
        continue;
      }
      ASSERT_TRUE(run.ended && run.exited && run.status == 0) << Describe(run);
      EXPECT_EQ(run.standardError, "");
      const std::vector<std::string> lines = Lines(run.standardOutput);
      // The header (and for the text its title and blank line), the rows, (the rule) and
      // the totals.
      const std::size_t rows = t.arguments.front() == "--par-numero" ? 100 : 3;
      EXPECT_EQ(lines.size(), rows + (t.csv ? 2 : 5)) << run.standardOutput;
      if (t.csv) {
        // The numbers' CSV quotes its first column and ends its rows with the name.
        const bool byNumber = t.arguments.front() == "--par-numero";
        EXPECT_EQ(lines.back().rfind(byNumber ? "\"total\";100;" : "total;100;", 0), 0u) << lines.back();
        EXPECT_TRUE(lines.back().ends_with(byNumber ? ";1810694400;2147483558;" : ";1810694400;2147483558"))
            << lines.back();
      } else {
        const std::vector<std::string> totals = Words(lines.back());
        ASSERT_GE(totals.size(), 2u) << lines.back();
        EXPECT_EQ(totals[totals.size() - 2], "1810694400") << lines.back();
        EXPECT_EQ(totals.back(), "2147483558") << lines.back();
      }
    }
}

// The README shows the month table of examples/ as the program writes it, and the manual
// every breakdown of it: after a change of the tables that is meant, paste the new output.
// (--help is short, and points to the manual.)
TEST(OutputsEndToEnd, TheDocsShowTheRealBreakdownsOfTheExample) {
  ScratchDirectory directory;
  e2e::CopyExample(directory);
  const std::string readme = e2e::ReadBytes(e2e::kSourceDir / "README.md");
  CapturedRun manual = RunCaptured("/bin/sh", {"-c", "groff -man -Tutf8 -P-cbou \"$0\" 2>/dev/null",
                                               (e2e::kSourceDir / "doc" / "zentik.1").string()},
                                   directory.Path().string());
  const bool haveManual = manual.exited && manual.status == 0 && !manual.standardOutput.empty();
  if (!haveManual) std::printf("groff cannot render the manual here: its examples are not checked\n");
  struct Case {
    std::vector<std::string> arguments;
    bool inReadme;
  } cases[] = {{{"--par-mois"}, true},
               {{"--par-numero"}, false},
               {{"--par-mois", "--csv"}, false},
               {{"--par-numero", "--csv"}, false}};
  for (const Case& c : cases) {
    std::string command = "$ zentik";
    for (const std::string& argument : c.arguments) command += " " + argument;
    SCOPED_TRACE(command);
    CapturedRun run = RunCaptured(kZentikBinary, c.arguments, directory.Path().string());
    ASSERT_TRUE(run.exited && run.status == 0) << Describe(run);
    if (c.inReadme) {
      EXPECT_NE(readme.find(command + "\n" + run.standardOutput), std::string::npos)
          << "README.md does not show the output of " << command << ":\n"
          << run.standardOutput;
    }
    if (!haveManual) continue;
    // The manual shows the lines indented, the CSV without its header.
    std::vector<std::string> lines = Lines(run.standardOutput);
    if (c.arguments.back() == "--csv") lines.erase(lines.begin());
    std::string indented;
    for (const std::string& line : lines) indented += line.empty() ? "\n" : "       " + line + "\n";
    EXPECT_NE(manual.standardOutput.find(indented), std::string::npos)
        << "the manual does not show the output of " << command << ":\n"
        << indented;
  }
}

// ---- Fields a spreadsheet would take for formulas ----

// Each row of the CSV `text` as Python's csv module reads it (";" between fields, RFC 4180
// quotes, strict: a stray quote is an error), as a spreadsheet's import would; the file
// is written as `name` in `directory`. A CSV Python cannot read fails the test.
std::vector<std::vector<std::string>> ReadByPython(const ScratchDirectory& directory, const std::string& name,
                                                   const std::string& text) {
  directory.WriteFile(name, text);
  const char* const script =
      "import csv, sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    for row in csv.reader(f, delimiter=';', strict=True):\n"
      "        sys.stdout.buffer.write(('\\x1f'.join(row) + '\\n').encode('utf-8'))\n";
  CapturedRun python =
      RunCaptured("/bin/sh", {"-c", "exec python3 -c \"$0\" \"$1\"", script, name}, directory.Path().string());
  EXPECT_TRUE(python.exited && python.status == 0) << "python3 cannot read " << name << ":\n" << Describe(python);
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : Lines(python.standardOutput)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find('\x1f', start)) != std::string::npos; start = end + 1)
      fields.push_back(line.substr(start, end - start));
    fields.push_back(line.substr(start));
    rows.push_back(fields);
  }
  return rows;
}

// A call of the log: its connection line (the time in columns 1-8, the date in 11-18),
// its number line (the number from column 39) and its end line (the duration in 36-43).
std::string CallOfTheLog(const std::string& time, const std::string& date, const std::string& number,
                         const std::string& duration) {
  return time + "  " + date + "  Connected With CONNECT 2400/ARQ\r\n10:00:00  10/03/92  Number dialed   : " + number +
         "\r\n10:06:01  10/03/92  Elapsed Online " + duration + "\r\n";
}

// A field from the log that begins with "=", "+", "-" or "@" is written with an
// apostrophe first, in quotes where it holds ";" or a double quote, so that a spreadsheet
// reads it as text; a tab, written as its glyph "○", needs none. The number, made of
// digits only, is always quoted. Python's csv reads every row of the list with the
// header's ten fields (the name last, empty here) and of each breakdown with its ten
// (eleven for the numbers, with their names), and no cell it reads begins with what
// starts a formula. A free number (078, 00) has no
// field read, so anything goes there; a charged call's time and duration must still
// convert, a sign or "$" before their digits.
TEST(OutputsEndToEnd, AFieldThatWouldStartAFormulaIsWrittenAsText) {
  struct Case {
    const char* name;
    std::string time, date, number, duration;  // as the log writes them
    std::string row;                           // the list's row as written
    std::vector<std::string> read;             // that row as Python reads it
  } cases[] = {
      // Free numbers.
      {"a command in the time", "=cmd|'/c", "10/03/92", "078 12 34 56", "00:30:00",
       "1992-03-10;'=cmd|'/c;\"078123456\";00:30:00;;;;;0;",
       {"1992-03-10", "'=cmd|'/c", "078123456", "00:30:00", "", "", "", "", "0", ""}},
      {"a function in the duration", "10:00:00", "10/03/92", "078123456", "@SUM(A1)",
       "1992-03-10;10:00:00;\"078123456\";'@SUM(A1);;;;;0;",
       {"1992-03-10", "10:00:00", "078123456", "'@SUM(A1)", "", "", "", "", "0", ""}},
      {"a formula with ; and quotes in the duration", "10:00:00", "10/03/92", "00 44 71 23", "=1+2;\"x\"",
       "1992-03-10;10:00:00;\"00447123\";\"'=1+2;\"\"x\"\"\";;;;;0;",
       {"1992-03-10", "10:00:00", "00447123", "'=1+2;\"x\"", "", "", "", "", "0", ""}},
      {"a minus in the date", "10:00:00", "-1/04/92", "078123456", "00:30:00",
       "'-1/04/92;10:00:00;\"078123456\";00:30:00;;;;;0;",
       {"'-1/04/92", "10:00:00", "078123456", "00:30:00", "", "", "", "", "0", ""}},
      {"a plus in the date", "10:00:00", "+1/04/92", "0032123456", "00:30:00",
       "'+1/04/92;10:00:00;\"0032123456\";00:30:00;;;;;0;",
       {"'+1/04/92", "10:00:00", "0032123456", "00:30:00", "", "", "", "", "0", ""}},
      {"a formula and ; in the date", "10:00:00", "=1;04/92", "078123456", "00:30:00",
       "\"'=1;04/92\";10:00:00;\"078123456\";00:30:00;;;;;0;",
       {"'=1;04/92", "10:00:00", "078123456", "00:30:00", "", "", "", "", "0", ""}},
      {"an at sign and a quote in the date", "10:00:00", "@1\"04/92", "078123456", "00:30:00",
       "\"'@1\"\"04/92\";10:00:00;\"078123456\";00:30:00;;;;;0;",
       {"'@1\"04/92", "10:00:00", "078123456", "00:30:00", "", "", "", "", "0", ""}},
      {"every field at once", "@A1;=B12", "-1;04/92", "078123456", "+1;-2;=3",
       "\"'-1;04/92\";\"'@A1;=B12\";\"078123456\";\"'+1;-2;=3\";;;;;0;",
       {"'-1;04/92", "'@A1;=B12", "078123456", "'+1;-2;=3", "", "", "", "", "0", ""}},
      {"a tab first: written as its glyph, which starts no formula", "\t9:00:00", "\t1/04/92", "078123456",
       "\t0:30:00", "○1/04/92;○9:00:00;\"078123456\";○0:30:00;;;;;0;",
       {"○1/04/92", "○9:00:00", "078123456", "○0:30:00", "", "", "", "", "0", ""}},
      // Charged calls (Tuesday 10/03/92, 0.73 frs a unit).
      {"a plus before the hour", "+9:00:00", "10/03/92", "45 67 89 12", "00:06:00",
       "1992-03-10;'+9:00:00;\"45678912\";00:06:00;360;normale;zonale;1;1;",
       {"1992-03-10", "'+9:00:00", "45678912", "00:06:00", "360", "normale", "zonale", "1", "1", ""}},
      {"a minus before the hours: hour 0, before 8:00", "-0:30:00", "10/03/92", "45678912", "-0:06:00",
       "1992-03-10;'-0:30:00;\"45678912\";'-0:06:00;360;double durée;zonale;1;1;",
       {"1992-03-10", "'-0:30:00", "45678912", "'-0:06:00", "360", "double durée", "zonale", "1", "1", ""}},
      {"a ; in the time and the duration", "+9:00;00", "10/03/92", "45678912", "+0;06:01",
       "1992-03-10;\"'+9:00;00\";\"45678912\";\"'+0;06:01\";361;normale;zonale;2;1;",
       {"1992-03-10", "'+9:00;00", "45678912", "'+0;06:01", "361", "normale", "zonale", "2", "1", ""}},
      {"a dollar starts no formula", "$9:00:00", "10/03/92", "03 21 45 67 89", "+0:06:00",
       "1992-03-10;$9:00:00;\"0321456789\";'+0:06:00;360;normale;interzonale A;2;1;",
       {"1992-03-10", "$9:00:00", "0321456789", "'+0:06:00", "360", "normale", "interzonale A", "2", "1", ""}},
      {"a formula around the number: its digits alone", "10:00:00", "10/03/92", "=HYPERLINK(-45678912;\"x\")",
       "00:06:00", "1992-03-10;10:00:00;\"45678912\";00:06:00;360;normale;zonale;1;1;",
       {"1992-03-10", "10:00:00", "45678912", "00:06:00", "360", "normale", "zonale", "1", "1", ""}},
  };
  const auto startsAFormula = [](const std::string& cell) {
    return !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.time.size(), 8u);
    ASSERT_EQ(c.date.size(), 8u);
    ScratchDirectory directory;
    e2e::CopyExample(directory);  // 01/03/92 to 31/05/92
    directory.WriteFile("QMODEM.LOG", CallOfTheLog(c.time, c.date, c.number, c.duration));

    CapturedRun list = RunCaptured(kZentikBinary, {"--csv"}, directory.Path().string());
    ASSERT_TRUE(list.exited && list.status == 0) << Describe(list);
    const std::string header = "date;heure;numéro;durée;secondes;période;zone;unités;coût;nom";
    EXPECT_EQ(Lines(list.standardOutput), (std::vector<std::string>{header, c.row}));
    const std::vector<std::vector<std::string>> listRead = ReadByPython(directory, "list.csv", list.standardOutput);
    ASSERT_EQ(listRead.size(), 2u) << list.standardOutput;
    EXPECT_EQ(listRead[0], Fields(header));
    EXPECT_EQ(listRead[1], c.read);
    for (const std::string& cell : listRead[1]) EXPECT_FALSE(startsAFormula(cell)) << cell;
    const bool charged = c.read[8] != "0";

    for (const char* breakdown : {"--par-mois", "--par-an", "--par-numero"}) {
      SCOPED_TRACE(breakdown);
      const bool byNumber = std::string(breakdown) == "--par-numero";
      CapturedRun table = RunCaptured(kZentikBinary, {breakdown, "--csv"}, directory.Path().string());
      ASSERT_TRUE(table.exited && table.status == 0) << Describe(table);
      const std::vector<std::string> lines = Lines(table.standardOutput);
      const std::vector<std::vector<std::string>> read = ReadByPython(directory, "table.csv", table.standardOutput);
      // The header, the rows (the period's three months, its one year, or the call's
      // number when it is charged), the totals.
      const std::size_t rows = std::string(breakdown) == "--par-mois" ? 3u : std::string(breakdown) == "--par-an" ? 1u
                               : charged                                ? 1u
                                                                        : 0u;
      ASSERT_EQ(read.size(), rows + 2u) << table.standardOutput;
      ASSERT_EQ(lines.size(), read.size()) << table.standardOutput;
      for (std::size_t row = 0; row < read.size(); ++row) {
        EXPECT_EQ(read[row].size(), byNumber ? 11u : 10u) << lines[row];
        for (const std::string& cell : read[row]) EXPECT_FALSE(startsAFormula(cell)) << lines[row];
        if (byNumber && row > 0) {
          EXPECT_EQ(lines[row].front(), '"') << lines[row];
        }
      }
      if (charged) {
        EXPECT_EQ(read[1][0], byNumber                                 ? c.read[2]
                              : std::string(breakdown) == "--par-an" ? "1992"
                                                                     : "1992-03");
      }
      EXPECT_EQ(read.back()[0], "total");
      EXPECT_EQ(read.back()[8], c.read[8]);  // the bill's cost: the list's
    }
  }
}

// ---- Numbers of more than 20 digits ----

// The bill keeps a number's first 20 digits: two numbers that share them are one, and
// the first number cut so gets one note on standard error, whatever the output, however
// many follow. Three calls on Tuesday 10/03/92 at 10:00 of 40 s each to numbers whose
// first 20 digits are the same (23, 23 and 20 digits): interzonal B, 1 unit, 0.73 frs,
// 1 franc each; 3 francs, 3.558 with VAT, 4.
TEST(OutputsEndToEnd, ANumberOfMoreThan20DigitsIsCutAndNotedOnce) {
  const std::string kNote =
      "zentik : un numéro de plus de 20 chiffres est coupé à ses 20 premiers (« 01234567890123456789… ») : deux "
      "numéros qui les partagent comptent comme un seul\n";
  const std::string kRow = "1992-03-10;10:00:00;\"01234567890123456789\";00:00:40;40;normale;interzonale B;1;1;";
  ScratchDirectory directory;
  e2e::CopyExample(directory);
  directory.WriteFile("QMODEM.LOG", CallOfTheLog("10:00:00", "10/03/92", "0 1234567890 1234567890 123", "00:00:40") +
                                        CallOfTheLog("10:00:00", "10/03/92", "012345678901234567899 99", "00:00:40") +
                                        CallOfTheLog("10:00:00", "10/03/92", "0123 4567 8901 2345 6789", "00:00:40"));
  const std::string root = directory.Path().string();
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> lines;  // empty: the screen as text, its bill line
  } cases[] = {
      {{"--csv"}, {"date;heure;numéro;durée;secondes;période;zone;unités;coût;nom", kRow, kRow, kRow}},
      {{"--par-numero", "--csv"},
       {"numéro;communications;normales;double durée;unités zonales;interzonales A;interzonales B;secondes;coût;"
        "TVA comprise;nom",
        "\"01234567890123456789\";3;3;0;0;0;3;120;3;4;", "\"total\";3;3;0;0;0;3;120;3;4;"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "the screen as text" : c.arguments[0]);
    CapturedRun run = RunCaptured(kZentikBinary, c.arguments, root);
    ASSERT_TRUE(run.exited && run.status == 0) << Describe(run);
    EXPECT_EQ(run.standardError, kNote);
    if (c.lines.empty()) {
      EXPECT_NE(run.standardOutput.find("Note ZRK: 3 frs (4 frs TVA 18,6% comprise)"), std::string::npos)
          << run.standardOutput;
    } else {
      EXPECT_EQ(Lines(run.standardOutput), c.lines);
    }
  }
  // Twenty digits and no more: no note.
  directory.WriteFile("QMODEM.LOG", CallOfTheLog("10:00:00", "10/03/92", "0123 4567 8901 2345 6789", "00:00:40"));
  CapturedRun twenty = RunCaptured(kZentikBinary, {"--csv"}, root);
  ASSERT_TRUE(twenty.exited && twenty.status == 0) << Describe(twenty);
  EXPECT_EQ(twenty.standardError, "");
  EXPECT_EQ(Lines(twenty.standardOutput).back(), kRow);
}

// ---- Names for numbers ----

// The example's numbers named, each written otherwise than the log writes it (blanks,
// dots, a tab, dashes, parentheses), beside comments and blank lines: a name cut by the
// table, a name with ";", quotes, markup and a control byte, one with trailing blanks, one
// that would start a formula, the never-charged 078 number named too; 0044711234567 has
// no name.
const std::string kNamesFile =
    "* Répertoire\r\n"
    "\r\n"
    "01 45 55 12 34   Serveur de la mairie d'Arras\r\n"
    "03.21.45.67.89\tMairie\r\n"
    "0 22 33 44 55  Dupont;\"Jo\"<b>\x01\r\n"
    "45-67-89-12 Minitel Café  \r\n"
    "(016) 1-45-67-89  Club télématique\r\n"
    "078 12 34 56  =Numéro vert\r\n"
    "   \r\n"
    "* fin\r\n";

// The names, from zentik.noms beside zentik.cfg, in each output that shows numbers: the
// numbers' table, a column after the number, the longest name whole before any bar, cut
// with "…" only so that the table stays within 80 columns; its CSV and the list of calls,
// a last column "nom" written as every field of a file is (";" and quotes quoted, the
// formula guard); the page, as text. The control byte shows as the report shows it,
// \x01, everywhere.
TEST(OutputsEndToEnd, TheNamesOfTheNumbersInEveryOutput) {
  ScratchDirectory directory;
  e2e::CopyExample(directory);
  directory.WriteFile("zentik.noms", kNamesFile);
  const std::string root = directory.Path().string();
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
  } cases[] = {
      {{"--par-numero"},
       {"Note ZRK par numéro du 01/03/92 au 31/05/92 (francs, TVA 18,6%)",
        "",
        "Numéro      Nom                   Comm.     Durée  Zon.  Int.A  Int.B  Coût  TTC",
        "0145551234  Serveur de la mairi…      1  00:03:20     0      0      5     4    5",
        "0321456789  Mairie                    1  00:25:00     0      5      0     4    5",
        "022334455   Dupont;\"Jo\"<b>\\x01        1  00:04:00     0      0      3     2    2",
        "45678912    Minitel Café              1  00:14:10     3      0      0     2    2",
        "0161456789  Club télématique          1  00:05:00     0      1      0     1    1",
        "────────────────────────────────────────────────────────────────────────────────",
        "Total                                 5  00:51:30     3      6      8    13   15"}},
      {{"--par-numero", "--csv"},
       {"numéro;communications;normales;double durée;unités zonales;interzonales A;interzonales B;secondes;coût;"
        "TVA comprise;nom",
        "\"0145551234\";1;1;0;0;0;5;200;4;5;Serveur de la mairie d'Arras",
        "\"0321456789\";1;0;1;0;5;0;1500;4;5;Mairie",
        "\"022334455\";1;0;1;0;0;3;240;2;2;\"Dupont;\"\"Jo\"\"<b>\\x01\"",
        "\"45678912\";1;1;0;3;0;0;850;2;2;Minitel Café",
        "\"0161456789\";1;0;1;0;1;0;300;1;1;Club télématique",
        "\"total\";5;2;3;3;6;8;3090;13;15;"}},
      {{"--csv"},
       {"date;heure;numéro;durée;secondes;période;zone;unités;coût;nom",
        "1992-03-03;09:15:00;\"45678912\";00:14:10;850;normale;zonale;3;2;Minitel Café",
        "1992-03-05;20:30:00;\"0321456789\";00:25:00;1500;double durée;interzonale A;5;4;Mairie",
        "1992-03-07;11:00:00;\"0161456789\";00:05:00;300;double durée;interzonale A;1;1;Club télématique",
        "1992-03-10;14:00:00;\"0145551234\";00:03:20;200;normale;interzonale B;5;4;Serveur de la mairie d'Arras",
        "1992-03-11;16:00:00;\"078123456\";00:30:00;;;;;0;'=Numéro vert",
        "1992-03-12;17:45:00;\"0044711234567\";00:02:00;;;;;0;",
        "1992-04-20;10:30:00;\"022334455\";00:04:00;240;double durée;interzonale B;3;2;\"Dupont;\"\"Jo\"\"<b>\\x01\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.size() == 1 ? c.arguments[0] : c.arguments[0] + " " + c.arguments[1]);
    CapturedRun run = RunCaptured(kZentikBinary, c.arguments, root);
    ASSERT_TRUE(run.exited && run.status == 0) << Describe(run);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(Lines(run.standardOutput), c.lines);
    if (c.arguments.back() == "--par-numero") {
      for (const std::string& line : Lines(run.standardOutput)) EXPECT_LE(Columns(line), 80u) << line;
    }
  }
  // Python's csv reads the names back as they were given, the control byte as \x01.
  CapturedRun list = RunCaptured(kZentikBinary, {"--csv"}, root);
  const std::vector<std::vector<std::string>> read = ReadByPython(directory, "list.csv", list.standardOutput);
  ASSERT_EQ(read.size(), 8u) << list.standardOutput;
  EXPECT_EQ(read[7].back(), "Dupont;\"Jo\"<b>\\x01");
  EXPECT_EQ(read[5].back(), "'=Numéro vert");

  // The page: a column "Nom" in the numbers' table and in the calls', each name as text.
  CapturedRun page = RunCaptured(kZentikBinary, {"--html"}, root);
  ASSERT_TRUE(page.exited && page.status == 0) << Describe(page);
  const std::string& html = page.standardOutput;
  for (const char* piece : {
           "<tr><th class=\"text\">Numéro</th><th class=\"text\">Nom</th><th><abbr title=\"communications\">Comm.",
           "<tr><td class=\"number\">022334455</td><td class=\"name\">Dupont;&quot;Jo&quot;&lt;b&gt;\\x01</td><td>1</td>",
           "<tr><td class=\"number\">0145551234</td><td class=\"name\">Serveur de la mairie d'Arras</td><td>1</td>",
           "<tr class=\"total\"><td>Total</td><td></td><td>5</td>",
           "<th>Coût HT</th><th class=\"text\">Nom</th></tr>",
           "<td>gratuit</td><td class=\"name\">=Numéro vert</td></tr>",
           "<td class=\"number\">0044711234567</td><td>00:02:00</td><td></td><td class=\"text\"></td>"
           "<td class=\"text\"></td><td></td><td>gratuit</td><td class=\"name\"></td></tr>",
       })
    EXPECT_NE(html.find(piece), std::string::npos) << piece;
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find('\x01'), std::string::npos);
}

// Where the names come from: zentik.noms in the folder of the configuration (the current
// one, the one --config names, or that of the file it names), or the file --noms names in
// its place, from the current folder; none is no fault. Each case names 45 67 89 12, the
// number of the first call of the example, in the file that must be read.
TEST(OutputsEndToEnd, TheFileOfNamesIsFoundBesideTheConfiguration) {
  ScratchDirectory directory;
  e2e::CopyExample(directory);
  directory.WriteFile("zentik.noms", "45 67 89 12  Ici\n");
  std::filesystem::create_directories(directory.Path() / "qmodem" / "autres");
  std::filesystem::copy_file(kExamplesDir / "QMODEM.LOG", directory.Path() / "qmodem" / "QMODEM.LOG");
  std::filesystem::copy_file(kExamplesDir / "zentik.cfg", directory.Path() / "qmodem" / "ZENTIK.CFG");
  std::filesystem::copy_file(kExamplesDir / "zentik.cfg", directory.Path() / "qmodem" / "autre.cfg");
  directory.WriteFile("qmodem/zentik.noms", "45678912 Dans qmodem\n");
  directory.WriteFile("qmodem/autres/noms.txt", "4567 8912 Nommé à part\n");
  ScratchDirectory empty;
  e2e::CopyExample(empty);
  struct Case {
    const char* name;
    const ScratchDirectory& from;
    std::vector<std::string> arguments;
    std::string nameOfTheFirstCall;
  } cases[] = {
      {"the current folder's", directory, {}, "Ici"},
      {"--config a folder", directory, {"--config", "qmodem"}, "Dans qmodem"},
      {"--config a file", directory, {"--config", "qmodem/autre.cfg"}, "Dans qmodem"},
      {"--config a folder from elsewhere", empty, {"--config", (directory.Path() / "qmodem").string()}, "Dans qmodem"},
      {"--noms in its place", directory, {"--config", "qmodem", "--noms", "qmodem/autres/noms.txt"}, "Nommé à part"},
      {"none", empty, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--csv");
    CapturedRun run = RunCaptured(kZentikBinary, arguments, c.from.Path().string());
    ASSERT_TRUE(run.exited && run.status == 0) << Describe(run);
    EXPECT_EQ(run.standardError, "");
    const std::vector<std::string> lines = Lines(run.standardOutput);
    ASSERT_EQ(lines.size(), 8u) << Describe(run);
    EXPECT_EQ(lines[1], "1992-03-03;09:15:00;\"45678912\";00:14:10;850;normale;zonale;3;2;" + c.nameOfTheFirstCall);
  }
}

// A file of names that cannot be read stops the run before the log is read, status 2,
// with one line on standard error that names the file, the line (comments and blank lines
// counted) and the text found, and says what was expected; nothing on standard output.
// A --noms file that cannot be opened says why; a zentik.noms that is not there is none.
TEST(OutputsEndToEnd, AFileOfNamesThatCannotBeReadStopsTheRun) {
  const std::string kExpected =
      "attendu un numéro (chiffres, séparés d'un blanc, « - », « . », « / », « ( » ou « ) ») puis son nom";
  struct Case {
    const char* name;
    std::string bytes;  // zentik.noms
    std::vector<std::string> arguments;
    std::string report;
  } cases[] = {
      {"a name without a number", "* noms\r\n\r\n45 67 89 12 Minitel\r\nBBS sans numéro\r\n", {},
       "zentik : zentik.noms, ligne 4 : « BBS sans numéro » : " + kExpected},
      {"a number without a name", "45 67 89 12  \n", {}, "zentik : zentik.noms, ligne 1 : « 45 67 89 12   » : " + kExpected},
      {"a sign that is no part of a number", "+33 1 45 55 12 34 Paris\n", {},
       "zentik : zentik.noms, ligne 1 : « +33 1 45 55 12 34 Paris » : " + kExpected},
      {"21 digits", "1234567890 1234567890 1 Trop long\n", {},
       "zentik : zentik.noms, ligne 1 : « 1234567890 1234567890 1 Trop long » : un numéro a au plus 20 chiffres"},
      {"a name in Latin-1", "* noms\n45678912 Caf\xe9\n", {},
       "zentik : zentik.noms, ligne 2 : « 45678912 Caf\\xe9 » : le nom n'est pas du texte UTF-8"},
      {"a number named twice, written otherwise", "01 45 55 12 34 Mairie\n\n0145551234 Autre\n", {},
       "zentik : zentik.noms, ligne 3 : « 0145551234 Autre » : ce numéro a déjà un nom plus haut dans le fichier"},
      {"a --noms file that is not there", "", {"--noms", "absent.noms"},
       std::string("zentik : « absent.noms » n'a pas pu être ouvert : ") + std::strerror(ENOENT)},
      {"a --noms folder", "", {"--noms=."}, std::string("zentik : « . » n'a pas pu être ouvert : ") + std::strerror(EISDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    if (!c.bytes.empty()) directory.WriteFile("zentik.noms", c.bytes);
    for (const char* output : {"--csv", "--par-numero"}) {
      std::vector<std::string> arguments = c.arguments;
      arguments.push_back(output);
      CapturedRun run = RunCaptured(kZentikBinary, arguments, directory.Path().string());
      EXPECT_TRUE(run.exited && run.status == 2) << Describe(run);
      EXPECT_EQ(run.standardOutput, "");
      EXPECT_EQ(run.standardError, c.report + "\n");
    }
  }
}

// ---- The screen as text ----

// `zentik </dev/null | cat`: no escape sequence, no pause; the 25 rows as they stand at
// the prompt, as text, and the end of input taken as Enter. A stop writes its message.
TEST(OutputsEndToEnd, WithoutATerminalTheScreenComesOutAsText) {
  {
    SCOPED_TRACE("the example");
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    CapturedRun run = RunCaptured(kZentikBinary, {}, directory.Path().string(), "/dev/null",
                                  std::chrono::milliseconds(1500));  // no animation to wait for
    ASSERT_TRUE(run.ended && run.exited && run.status == 0) << Describe(run);
    EXPECT_EQ(run.standardOutput.find('\x1b'), std::string::npos);
    std::vector<std::string> lines = Lines(run.standardOutput);
    ASSERT_EQ(lines.size(), 25u) << run.standardOutput;
    EXPECT_EQ(lines[21], "║ │              Note ZRK: 13 frs (15 frs TVA 18,6% comprise)                │ ║");
    EXPECT_EQ(lines[23], "║                             APPUYEZ SUR ENTER                                ║");
    for (const std::string& line : lines) EXPECT_NE(line.back(), ' ') << "trailing blanks are cut: " << line;
    EXPECT_EQ(run.standardError, "");
  }
  {
    SCOPED_TRACE("a fatal stop");
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    directory.WriteFile("QMODEM.LOG", "");
    CapturedRun run = RunCaptured(kZentikBinary, {}, directory.Path().string());
    EXPECT_TRUE(run.exited && run.status == 1) << Describe(run);
    EXPECT_EQ(run.standardOutput, "Impossible d'ouvrir C:QMODEM.LOG. Programme aborté !\n");
  }
}

// A terminal that TERM says cannot place its cursor (unset, empty, "dumb": an editor's
// shell buffer, a job log) gets the screen as text too: its rows and no escape byte,
// and the program still waits for Enter, the terminal's modes left as they were.
TEST(OutputsEndToEnd, ATerminalThatCannotPlaceItsCursorGetsTheText) {
  for (const char* term : {"TERM=dumb", "TERM=", "TERM"}) {
    SCOPED_TRACE(term);
    ScratchDirectory directory;
    e2e::RunOptions options = e2e::ExampleRun(directory);
    options.environment = {term};
    TerminalHarness h(options);
    ASSERT_TRUE(h.WaitFor([](const TerminalHarness& t) {
      return t.RawOutput().find("APPUYEZ SUR ENTER") != std::string::npos;
    })) << Diagnosis(h);
    ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForKeyboard(h.Pid()); })) << Diagnosis(h);
    EXPECT_TRUE(h.StillRunning());
    EXPECT_TRUE(h.CurrentModes().SameAs(h.ModesBefore())) << h.CurrentModes().Describe();
    h.SendKeys(e2e::keys::kEnter);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited && result.status == 0) << result.Describe();
    EXPECT_EQ(h.RawOutput().find('\x1b'), std::string::npos) << Diagnosis(h);
    const std::string text = WithoutCarriageReturns(h.RawOutput());
    EXPECT_NE(text.find("║ │              Note ZRK: 13 frs (15 frs TVA 18,6% comprise)                │ ║\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.rfind("╔", 0), 0u) << "the text begins with the screen's first row";
  }
}

// Run from a terminal, the text waits for Enter only where someone sees its prompt: with
// standard output a file or a pipe (and nohup's nohup.out) zentik writes the 25 rows and
// ends at once, reading nothing from the terminal, which keeps its modes; on a terminal
// that cannot place its cursor, TERM=dumb, the rows stand on the terminal and Enter ends
// the wait. Each command runs in bash in the pty, zentik's own status as the shell's.
TEST(OutputsEndToEnd, TheTextWaitsForEnterOnlyWhereSomeoneSeesIt) {
  struct Case {
    const char* name;
    std::string command;  // "$0" is zentik
    std::string term;
    bool waits;
    const char* textFile;  // where the rows go; nullptr: the terminal
  } cases[] = {
      {"zentik >file", "exec \"$0\" >screen.txt", "TERM=xterm-256color", false, "screen.txt"},
      {"zentik | cat", "\"$0\" | cat; exit ${PIPESTATUS[0]}", "TERM=xterm-256color", false, nullptr},
      {"nohup zentik", "exec nohup \"$0\" 2>/dev/null", "TERM=xterm-256color", false, "nohup.out"},
      {"TERM=dumb zentik | cat", "\"$0\" | cat; exit ${PIPESTATUS[0]}", "TERM=dumb", false, nullptr},
      {"TERM=dumb zentik", "exec \"$0\"", "TERM=dumb", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    e2e::RunOptions options = e2e::ExampleRun(directory);
    options.arguments = {"-c", c.command, options.program};
    options.program = "/bin/bash";
    options.environment = {c.term};
    TerminalHarness h(options);
    if (c.waits) {
      ASSERT_TRUE(h.WaitFor([](const TerminalHarness& t) {
        return t.RawOutput().find("APPUYEZ SUR ENTER") != std::string::npos;
      })) << Diagnosis(h);
      ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForKeyboard(h.Pid()); })) << Diagnosis(h);
      h.SendKeys(e2e::keys::kEnter);
    }
    ExitResult result = h.WaitForExit();
    ASSERT_TRUE(result.exited) << "still waiting" << Diagnosis(h);
    EXPECT_EQ(result.status, 0) << result.Describe() << Diagnosis(h);
    const std::string text =
        c.textFile == nullptr ? WithoutCarriageReturns(h.RawOutput()) : e2e::ReadBytes(directory.Path() / c.textFile);
    EXPECT_NE(text.find("║ │              Note ZRK: 13 frs (15 frs TVA 18,6% comprise)                │ ║\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("APPUYEZ SUR ENTER"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    if (c.textFile != nullptr) {
      EXPECT_EQ(h.RawOutput().find("APPUYEZ"), std::string::npos) << "nothing on the terminal";
    }
    EXPECT_TRUE(h.ModesAfter().SameAs(h.ModesBefore())) << h.ModesAfter().Describe();
  }
}

}  // namespace

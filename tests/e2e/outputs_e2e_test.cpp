// The program's outputs beside its screen: --help and --version, every call priced as
// CSV with --csv, the bill month by month and number by number (--par-mois,
// --par-numero) as a table or as CSV, and the screen as plain text when standard output is no terminal (a
// pipe, a file, a cron job). The CSV and text runs read standard output and standard
// error whole from pipes; the runs that must leave a terminal untouched run in the pty.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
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
using e2e::kExamplesDir;
using e2e::kZentikBinary;
using e2e::RunCaptured;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;

// The fields of a CSV line without quotes (the examples need none).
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
  struct Case {
    std::vector<std::string> arguments;
    bool help;
  } cases[] = {{{"--version"}, false}, {{"x", "/A", "--version"}, false}, {{"--help"}, true},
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
      EXPECT_EQ(text, "zentik 1.5\n");
    }
    EXPECT_TRUE(h.ModesAfter().SameAs(h.ModesBefore())) << h.ModesAfter().Describe();
    EXPECT_EQ(e2e::UndocumentedOutput(h.RawOutput()), "");
    EXPECT_EQ(h.RawOutput().find('\x1b'), std::string::npos);
  }
}

// ---- --csv ----

// Both bundled examples: the header, a row for each call of the period, the totals; the
// costs add up to the totals row, whose cost and amount with VAT are the screen's bill.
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
    EXPECT_EQ(lines.front(), "date;heure;numéro;durée;secondes;période;zone;unités;coût");
    std::vector<std::string> totals = Fields(lines.back());
    ASSERT_EQ(totals.size(), 10u) << lines.back();
    EXPECT_EQ(totals[0], "total");
    long costs = 0;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
      std::vector<std::string> fields = Fields(lines[i]);
      ASSERT_EQ(fields.size(), 9u) << lines[i];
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
    // Today holds none of the example's calls of 1992.
    EXPECT_EQ(Lines(run.standardOutput).size(), c.today ? 2u : 9u) << Describe(run);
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
    std::string message;
  } cases[] = {
      {"no zone line", config.substr(0, config.rfind("\r\n02 ") + 2), log, 0,
       "Impossible de trouver les zones contigües au préfixe !\nErreur: le fichier de configuration est incomplet !\n"},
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
      EXPECT_EQ(lines[1], "1992-03-03;09:15:00;45678912;00:14:10;850;normale;zonale;3;2");
    }
  }
}

// Two calls of 2,000,000,000 frs (one unit each at that unit price) make a total past the
// 32 bits of the bill: the run ends with status 2 and the one line that names the total,
// and no bill is shown or listed, on the screen as in the CSV (whose rows of the calls
// before the stop stay, without a totals row).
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
              (std::vector<std::string>{"date;heure;numéro;durée;secondes;période;zone;unités;coût",
                                        "1992-03-10;10:00:00;45678912;00:06:00;360;normale;zonale;1;2000000000"}));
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
// standard error; the CSV's rows add up to its totals row, which is the --csv list's and
// holds the screen's bill; the table has a row for each CSV row, fits 80 columns and
// ends with the same totals.
TEST(OutputsEndToEnd, TheBreakdownsOfEachExampleAddUpToTheBill) {
  for (const char* example : {"", "month-first"}) {
    ScratchDirectory directory;
    e2e::CopyExample(directory, kExamplesDir / example);
    CapturedRun list = RunCaptured(kZentikBinary, {"--csv"}, directory.Path().string());
    ASSERT_TRUE(list.exited && list.status == 0) << Describe(list);
    const std::string listTotals = Lines(list.standardOutput).back();
    CapturedRun screen = RunCaptured(kZentikBinary, {}, directory.Path().string());
    std::smatch bill;
    ASSERT_TRUE(std::regex_search(screen.standardOutput, bill, std::regex("Note ZRK: (-?\\d+) frs \\((-?\\d+) frs")))
        << screen.standardOutput;
    for (const char* breakdown : {"--par-mois", "--par-numero"}) {
      SCOPED_TRACE(std::string(example) + " " + breakdown);
      CapturedRun csv = RunCaptured(kZentikBinary, {breakdown, "--csv"}, directory.Path().string());
      ASSERT_TRUE(csv.exited && csv.status == 0) << Describe(csv);
      EXPECT_EQ(csv.standardError, "");
      std::vector<std::string> rows = Lines(csv.standardOutput);
      ASSERT_GE(rows.size(), 3u) << Describe(csv);
      EXPECT_EQ(Fields(rows.front()).size(), 10u) << rows.front();
      EXPECT_EQ(rows.back(), listTotals);
      const std::vector<std::string> totals = Fields(rows.back());
      EXPECT_EQ(totals[8], bill[1].str());
      EXPECT_EQ(totals[9], bill[2].str());
      for (std::size_t field = 1; field < 9; ++field) {
        long sum = 0;
        for (std::size_t row = 1; row + 1 < rows.size(); ++row) {
          ASSERT_EQ(Fields(rows[row]).size(), 10u) << rows[row];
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
        EXPECT_EQ(lines.back().rfind("total;100;", 0), 0u) << lines.back();
        EXPECT_TRUE(lines.back().ends_with(";1810694400;2147483558")) << lines.back();
      } else {
        const std::vector<std::string> totals = Words(lines.back());
        ASSERT_GE(totals.size(), 2u) << lines.back();
        EXPECT_EQ(totals[totals.size() - 2], "1810694400") << lines.back();
        EXPECT_EQ(totals.back(), "2147483558") << lines.back();
      }
    }
}

// The README, --help and the manual show the breakdowns of examples/ as the program
// writes them: after a change of the tables that is meant, paste the new output.
TEST(OutputsEndToEnd, TheDocsShowTheRealBreakdownsOfTheExample) {
  ScratchDirectory directory;
  e2e::CopyExample(directory);
  const std::string readme = e2e::ReadBytes(e2e::kSourceDir / "README.md");
  CapturedRun help = RunCaptured(kZentikBinary, {"--help"}, directory.Path().string());
  ASSERT_TRUE(help.exited && help.status == 0) << Describe(help);
  CapturedRun manual = RunCaptured("/bin/sh", {"-c", "groff -man -Tutf8 -P-cbou \"$0\" 2>/dev/null",
                                               (e2e::kSourceDir / "doc" / "zentik.1").string()},
                                   directory.Path().string());
  const bool haveManual = manual.exited && manual.status == 0 && !manual.standardOutput.empty();
  if (!haveManual) std::printf("groff cannot render the manual here: its examples are not checked\n");
  struct Case {
    std::vector<std::string> arguments;
    bool inHelp;
  } cases[] = {{{"--par-mois"}, true},
               {{"--par-numero"}, true},
               {{"--par-mois", "--csv"}, false},
               {{"--par-numero", "--csv"}, false}};
  for (const Case& c : cases) {
    std::string command = "$ zentik";
    for (const std::string& argument : c.arguments) command += " " + argument;
    SCOPED_TRACE(command);
    CapturedRun run = RunCaptured(kZentikBinary, c.arguments, directory.Path().string());
    ASSERT_TRUE(run.exited && run.status == 0) << Describe(run);
    EXPECT_NE(readme.find(command + "\n" + run.standardOutput), std::string::npos)
        << "README.md does not show the output of " << command << ":\n"
        << run.standardOutput;
    if (c.inHelp) {
      EXPECT_NE(help.standardOutput.find(command + "\n" + run.standardOutput), std::string::npos)
          << "--help does not show the output of " << command;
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

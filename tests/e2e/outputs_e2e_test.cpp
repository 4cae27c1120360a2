// The program's outputs beside its screen: --help and --version, every call priced as
// CSV with --csv, and the screen as plain text when standard output is no terminal (a
// pipe, a file, a cron job). The CSV and text runs read standard output and standard
// error whole from pipes; the runs that must leave a terminal untouched run in the pty.
#include <gtest/gtest.h>

#include <regex>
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
      EXPECT_EQ(lines[1], "03/03/92;09:15:00;45678912;00:14:10;850;normale;zonale;3;2");
    }
  }
}

// --csv on a terminal: the rows and nothing else; no screen, no mode changed, no wait.
TEST(OutputsEndToEnd, TheCsvOnATerminalLeavesItsModesAlone) {
  ScratchDirectory directory;
  e2e::CopyExample(directory);
  e2e::RunOptions options = e2e::ZentikIn(directory);
  options.arguments = {"--csv"};
  TerminalHarness h(options);
  ExitResult result = h.WaitForExit();
  EXPECT_EQ(result.status, 0) << result.Describe();
  EXPECT_EQ(h.RawOutput().find('\x1b'), std::string::npos) << Diagnosis(h);
  EXPECT_EQ(h.RowText(1, 1, 4), "date");
  EXPECT_TRUE(h.ModesAfter().SameAs(h.ModesBefore())) << h.ModesAfter().Describe();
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

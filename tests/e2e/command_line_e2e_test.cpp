// The command line of the real program: a mistyped option stops it before anything is
// read or drawn, and "--" ends the options.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "harness/captured_run.h"
#include "harness/e2e_support.h"
#include "harness/fault_checks.h"
#include "harness/scratch_directory.h"
#include "harness/terminal_harness.h"

namespace {

using e2e::CapturedRun;
using e2e::Diagnosis;
using e2e::ExitResult;
using e2e::RunCaptured;
using e2e::RunOptions;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;

// The lines of `text`, each without its line feed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string Describe(const CapturedRun& run) {
  return "status " + std::to_string(run.status) + (run.signal ? ", signal " + std::to_string(run.signal) : "") +
         "\n--- standard output:\n" + run.standardOutput + "--- standard error:\n" + run.standardError;
}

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

// A mistyped option: one line on standard error, status 2, and nothing else happens: no
// byte on the terminal but that line, the terminal's modes untouched, no file read (the
// directory holds no zentik.cfg).
TEST(CommandLineEndToEnd, AMistypedOptionStopsBeforeAnythingIsReadOrDrawn) {
  struct Case {
    std::vector<std::string> arguments;
    std::string report;
  } cases[] = {
      {{"--cvs"}, "zentik : option inconnue « --cvs » (zentik --help pour l'aide)"},
      {{"/A", "--csv", "--hlep"}, "zentik : option inconnue « --hlep » (zentik --help pour l'aide)"},
      {{"--help", "--vresion"}, "zentik : option inconnue « --vresion » (zentik --help pour l'aide)"},
      {{"--\x1b[2J"}, "zentik : option inconnue « --\\x1b[2J » (zentik --help pour l'aide)"},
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
// is an ordinary one; an empty argument is an ordinary one too.
TEST(CommandLineEndToEnd, DoubleDashEndsTheOptions) {
  struct Case {
    std::vector<std::string> arguments;
    bool csv;           // the rows of the CSV list, else the screen as text
    std::string dates;  // the screen's row 10 from column 5, when it is the screen
  } cases[] = {
      {{"--"}, false, "Date de début: 01/03/92       Date de fin: 31/05/92"},
      {{"--", "/A"}, false, "Date de début: " + Today() + "       Date de fin: " + Today()},
      {{"--", "--csv"}, false, "Date de début: 01/03/92       Date de fin: 31/05/92"},
      {{"--csv", "--"}, true, ""},
      {{""}, false, "Date de début: 01/03/92       Date de fin: 31/05/92"},
      {{"", "/A"}, false, "Date de début: 01/03/92       Date de fin: 31/05/92"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.arguments.size()) + " arguments, first [" + c.arguments[0] + "]");
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    CapturedRun run = RunCaptured(e2e::kZentikBinary, c.arguments, directory.Path().string());
    ASSERT_TRUE(run.exited && run.status == 0) << Describe(run);
    EXPECT_EQ(run.standardError, "");
    std::vector<std::string> lines = Lines(run.standardOutput);
    if (c.csv) {
      ASSERT_EQ(lines.size(), 9u) << Describe(run);  // the header, seven calls and the totals
      EXPECT_EQ(lines.back(), "total;5;2;3;3;6;8;3090;13;15");
    } else {
      ASSERT_GE(lines.size(), 10u) << Describe(run);
      EXPECT_EQ(lines[9], "║ │ " + c.dates + "                      │ ║") << lines[9];
    }
  }
}

}  // namespace

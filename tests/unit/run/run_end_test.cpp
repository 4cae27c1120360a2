// The run's end as a value: what each way of stopping raises, the message lines of a
// fatal stop and the report line of a failure.
#include "run/run_end.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "text/cp437.h"

namespace {

// Each case's stop runs while the array is being built, in the order written, so every report line
// is already there when the checking loop starts. The report must be empty on entry, since it is
// compared whole at the end.
TEST(RunEndTest, EachStopRaisesItsStatusLinesAndReport) {
  const std::string longPath(40, 'P');
  // The "é" stays UTF-8 here, two bytes, so the line is 22 + 40 + 21 = 83 bytes and must come back
  // uncut.
  const std::string longLine = "Impossible d'ouvrir C:" + longPath + ". Programme aborté !";
  struct Case {
    const char* name;
    RunOutcome outcome;
    // A fatal stop gives 1, a system failure or exceeded limit 2, and a signal 128 plus its
    // number: 143 for SIGTERM, which is 15.
    int status;
    std::vector<std::string> lines;
    // Only what this case adds to the shared report; empty where the stop carries message lines or
    // says nothing.
    std::string report;
  } cases[] = {
      {"one line", RunUntilStop([] { FatalStop(Cp437("Prix unité incorrect")); }), 1, {"Prix unit\x82 incorrect"}, ""},
      {"two lines", RunUntilStop([] { FatalStop("first", "second"); }), 1, {"first", "second"}, ""},
      {"the longest message", RunUntilStop([&] { FatalStop(longLine); }), 1, {longLine}, ""},
      {"the interrupt key", RunUntilStop([] { EndRun(kStatusInterrupted); }), 255, {}, ""},
      {"a signal", RunUntilStop([] { EndRunBySignal(SIGTERM); }), 128 + SIGTERM, {}, ""},
      {"a file of zentik.cfg", RunUntilStop([] { StopOnFileFailure("lecture de", "C:\x1b\x82.LOG", NameKind::Cp437, EIO); }),
       2, {}, std::string("zentik : lecture de « C:←é.LOG » impossible : ") + std::strerror(EIO) + "\n"},
      {"a file of the command line",
       RunUntilStop([] { StopOnFileFailure("lecture de", "/tmp/\x1b[2Jé.log", NameKind::Linux, EIO); }), 2, {},
       std::string("zentik : lecture de « /tmp/\\x1b[2Jé.log » impossible : ") + std::strerror(EIO) + "\n"},
      {"a stream", RunUntilStop([] { StopOnSystemFailure("écriture sur", "la sortie standard", EPIPE); }), 2, {},
       std::string("zentik : écriture sur « la sortie standard » impossible : ") + std::strerror(EPIPE) + "\n"},
      {"a limit", RunUntilStop([] { StopOnLimitExceeded(Cp437("coût hors limite")); }), 2, {},
       "zentik : coût hors limite\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.outcome.stopped);
    EXPECT_EQ(c.outcome.status, c.status);
    EXPECT_EQ(c.outcome.lines, c.lines);
  }
  // The reports, in the order the cases were run.
  std::string reports;
  for (const Case& c : cases) reports += c.report;
  EXPECT_EQ(Report(), reports);
  ClearReport();
}

// Catches RunEnded directly, without RunUntilStop, to read the fields of the exception itself.
TEST(RunEndTest, ASignalEndCarriesItsSignal) {
  try {
    EndRunBySignal(SIGHUP);
  } catch (const RunEnded& end) {
    EXPECT_EQ(end.signalNumber, SIGHUP);
    EXPECT_EQ(end.lineCount, 0u);
    return;
  }
  // Reached only when nothing was thrown, because the handler returns.
  ADD_FAILURE() << "EndRunBySignal returned";
}

}  // namespace

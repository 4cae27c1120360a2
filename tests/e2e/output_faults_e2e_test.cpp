// The real program's standard output closed, a broken pipe, a full device, a file-size
// limit, or a terminal slow to take what is written: a failed write is a failure of its
// own, reported in every mode, never the end by SIGPIPE or SIGXFSZ, and a terminal left
// non-blocking is waited for. A signal while the output is
// stuck is with the signals (signals_e2e_test.cpp). The runs use the bundled example in a
// scratch directory; where the terminal is left to the program, it must be as it was
// found afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "harness/captured_run.h"
#include "harness/e2e_support.h"
#include "harness/fault_checks.h"
#include "harness/terminal_harness.h"

namespace {

using e2e::AtThePrompt;
using e2e::Diagnosis;
using e2e::ExampleRun;
using e2e::ExitResult;
using e2e::ExpectTerminalAsFound;
using e2e::RunOptions;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;

enum class Output {
  kClosed,              // `zentik >&-`, standard error the terminal
  kBrokenPipe,          // standard output a pipe whose reader is gone, standard error the terminal
  kBothToAClosedPipe,  // `zentik 2>&1 | head -c 100` once head has ended, no terminal at all
};

// A standard output that takes nothing ends the run with status 2, not by SIGPIPE. With
// standard error still the terminal, a report there says why and the keyboard is given
// back; with both outputs on the closed pipe the report's own write fails quietly.
TEST(OutputFaultsEndToEnd, AClosedOrBrokenOutputEndsWithStatus2NotBySigpipe) {
  struct Case {
    const char* name;
    Output output;
    std::vector<std::string> arguments;
    const char* reason;  // in the report on the terminal
  };
  const Case cases[] = {
      {"closed", Output::kClosed, {}, "Bad file descriptor"},
      {"a broken pipe", Output::kBrokenPipe, {}, "Broken pipe"},
      {"both into a closed pipe, the screen as text", Output::kBothToAClosedPipe, {}, nullptr},
      {"both into a closed pipe, --csv", Output::kBothToAClosedPipe, {"--csv"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    if (c.output == Output::kBothToAClosedPipe) {
      e2e::CopyExample(directory);
      e2e::CapturedRun run = e2e::RunIntoClosedPipe(e2e::kZentikBinary, c.arguments, directory.Path().string());
      EXPECT_TRUE(run.ended && run.exited) << "signal " << run.signal;
      EXPECT_EQ(run.status, 2);
      continue;
    }
    RunOptions options = ExampleRun(directory);
    int pipeEnds[2] = {-1, -1};
    std::string redirection = ">&-";
    if (c.output == Output::kBrokenPipe) {
      ASSERT_EQ(pipe(pipeEnds), 0);
      close(pipeEnds[0]);  // the reader is gone before the program writes
      ASSERT_LT(pipeEnds[1], 10);
      redirection = ">&" + std::to_string(pipeEnds[1]) + " " + std::to_string(pipeEnds[1]) + ">&-";
    }
    options.arguments = {"-c", "exec \"$0\" " + redirection, options.program};
    options.program = "/bin/sh";
    TerminalHarness h(options);
    if (pipeEnds[1] >= 0) close(pipeEnds[1]);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited) << result.Describe();
    EXPECT_EQ(result.status, 2) << result.Describe();
    const std::string report = std::string("zentik : écriture sur « la sortie standard » impossible : ") + c.reason;
    EXPECT_NE(h.RawOutput().find(report), std::string::npos) << Diagnosis(h);
    ExpectTerminalAsFound(h);
  }
}

// Every mode meets each failing output the same way: one line on standard error naming
// standard output and the system's reason, and status 2; never an end by SIGPIPE or
// SIGXFSZ, never a silent success. Each mode writes on standard output: --help its usage,
// --version its version, the screen its text (no terminal), --csv the list of calls.
TEST(OutputFaultsEndToEnd, EveryFailedWriteIsReportedWithStatus2InEveryMode) {
  struct Failing {
    const char* name;
    e2e::FailingOutput output;
    int error;
  } outputs[] = {{"a closed pipe", e2e::FailingOutput::kClosedPipe, EPIPE},
                 {"/dev/full", e2e::FailingOutput::kFullDevice, ENOSPC},
                 {"a file under ulimit -f 0", e2e::FailingOutput::kFileSizeLimit, EFBIG}};
  struct Mode {
    const char* name;
    std::vector<std::string> arguments;
  } modes[] = {{"--help", {"--help"}},          {"--version", {"--version"}},
               {"the screen as text", {}},      {"--csv", {"--csv"}},
               {"--par-mois", {"--par-mois"}}, {"--par-numero --csv", {"--par-numero", "--csv"}}};
  for (const Failing& failing : outputs)
    for (const Mode& mode : modes) {
      SCOPED_TRACE(std::string(mode.name) + " into " + failing.name);
      ScratchDirectory directory;
      e2e::CopyExample(directory);
      e2e::CapturedRun run =
          e2e::RunIntoFailingOutput(e2e::kZentikBinary, mode.arguments, directory.Path().string(), failing.output);
      EXPECT_TRUE(run.ended && run.exited) << "signal " << run.signal;
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.standardError,
                std::string("zentik : écriture sur « la sortie standard » impossible : ") + std::strerror(failing.error) +
                    "\n");
    }
}

// A terminal left in O_NONBLOCK mode that reads slowly: the program waits for it to
// take its output, and the run goes on to its normal end.
TEST(OutputFaultsEndToEnd, ANonBlockingTerminalIsWaitedFor) {
  ScratchDirectory directory;
  RunOptions options = ExampleRun(directory);
  options.nonBlockingTerminal = true;
  TerminalHarness h(options);
  ASSERT_TRUE(AtThePrompt(h));
  // Redraw after redraw, nobody reading: the terminal's buffer fills, and a write finds
  // it full (EAGAIN) long before the last one.
  for (int round = 0; round < 100; ++round) {
    h.Resize(round % 2 == 0 ? 24 : 25, 80, false);
    h.WaitWithoutReading([&] { return e2e::WaitingToWrite(h.Pid()); }, e2e::Milliseconds(20));
  }
  h.Resize(25, 80);
  ASSERT_TRUE(AtThePrompt(h));
  h.SendKeys(e2e::keys::kEnter);
  ExitResult result = h.WaitForExit();
  EXPECT_TRUE(result.exited && result.status == 0) << result.Describe();
  ExpectTerminalAsFound(h);
}

}  // namespace

// The run can always be ended, and the terminal always comes back: signals while a file
// is opened or read (a FIFO without a writer, a log that never ends), while a write to
// the terminal is stuck, on a terminal left non-blocking, with dispositions inherited
// from the parent, at a hangup; the report's own words; and an Enter right after an
// unfinished key sequence. Waits are on the screen or on the child's state in /proc
// (the system call it sits in), never on a fixed sleep.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "harness/captured_run.h"
#include "harness/e2e_support.h"
#include "harness/fault_checks.h"
#include "harness/job_shell.h"
#include "harness/scratch_directory.h"
#include "harness/terminal_harness.h"

namespace {

using e2e::AtThePrompt;
using e2e::Diagnosis;
using e2e::ExitResult;
using e2e::ExpectTerminalGivenBack;
using e2e::RunOptions;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;
using e2e::WaitingSyscall;

// The example with its log replaced by `logPath` in zentik.cfg (or left as it is).
RunOptions ExampleWithLog(const ScratchDirectory& directory, const std::string& logPath = "C:QMODEM.LOG") {
  e2e::CopyExample(directory);
  std::string config = e2e::ReadBytes(e2e::kExamplesDir / "zentik.cfg");
  config.replace(config.find("C:QMODEM.LOG"), 12, logPath);
  directory.WriteFile("zentik.cfg", config);
  return e2e::ZentikIn(directory);
}

// The example whose QMODEM.LOG is a FIFO that no program writes to: opening it waits.
RunOptions ExampleWithFifoLog(const ScratchDirectory& directory) {
  RunOptions options = ExampleWithLog(directory);
  std::filesystem::remove(directory.Path() / "QMODEM.LOG");
  if (mkfifo((directory.Path() / "QMODEM.LOG").c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo";
  return options;
}

// The child waits for its log, its configuration summary on the screen.
::testing::AssertionResult WaitingForTheLog(TerminalHarness& h) {
  if (!h.WaitForText(5, 10, "Date de début: 01/03/92")) return ::testing::AssertionFailure() << Diagnosis(h);
  if (!h.WaitWithoutReading([&] { return e2e::WaitingForFile(h.Pid()); }))
    return ::testing::AssertionFailure() << "not waiting for a file" << Diagnosis(h);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EndedBy(const ExitResult& result, int signalNumber) {
  if (result.ended && !result.exited && result.signal == signalNumber) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.Describe() << ", not signal " << signalNumber;
}

// ---- Signals while a file is opened or read ----

TEST(SignalsEndToEnd, AFifoLogWithoutAWriterCanBeEnded) {
  for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signalNumber));
    ScratchDirectory directory;
    TerminalHarness h(ExampleWithFifoLog(directory));
    ASSERT_TRUE(WaitingForTheLog(h));
    h.SendSignal(signalNumber);
    EXPECT_TRUE(EndedBy(h.WaitForExit(), signalNumber));
    ExpectTerminalGivenBack(h);
  }
  {
    SCOPED_TRACE("Ctrl-C");
    ScratchDirectory directory;
    TerminalHarness h(ExampleWithFifoLog(directory));
    ASSERT_TRUE(WaitingForTheLog(h));
    h.SendKeys(e2e::keys::kCtrlC);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited && result.status == 255) << result.Describe();
    EXPECT_TRUE(h.WaitForScreenContaining("^C")) << Diagnosis(h);
    ExpectTerminalGivenBack(h);
  }
}

// zentik.cfg itself a FIFO: the wait is in OpenConfig, before any summary.
TEST(SignalsEndToEnd, AFifoConfigurationCanBeEnded) {
  ScratchDirectory directory;
  if (mkfifo((directory.Path() / "zentik.cfg").c_str(), 0600) != 0) FAIL() << "mkfifo";
  TerminalHarness h(e2e::ZentikIn(directory));
  ASSERT_TRUE(h.WaitForScreenContaining("Configuration")) << Diagnosis(h);
  ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForFile(h.Pid()); })) << Diagnosis(h);
  h.SendSignal(SIGTERM);
  EXPECT_TRUE(EndedBy(h.WaitForExit(), SIGTERM));
  ExpectTerminalGivenBack(h);
}

// Ctrl-Z while the log is waited for: the run stops with the terminal given back, and
// goes on waiting once continued (under a job shell, so that the stop is not dropped).
TEST(SignalsEndToEnd, CtrlZWhileALogIsWaitedForStopsAndContinues) {
  ScratchDirectory directory;
  const std::string pidFile = (directory.Path() / "job.pid").string();
  TerminalHarness h(e2e::UnderJobShell(ExampleWithFifoLog(directory), pidFile));
  ASSERT_TRUE(h.WaitForText(5, 10, "Date de début: 01/03/92")) << Diagnosis(h);
  const pid_t job = e2e::ReadJobPid(pidFile);
  ASSERT_GT(job, 0);
  ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForFile(job); })) << Diagnosis(h);
  h.SendKeys(e2e::keys::kCtrlZ);
  ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::ProcessState(job) == 'T'; })) << Diagnosis(h);
  h.SendSignal(SIGCONT);  // to the shell, which continues the job in the foreground
  ASSERT_TRUE(h.WaitFor([&](const TerminalHarness& t) {
    return e2e::ProcessState(job) != 'T' && t.RowText(10, 5, 27) == "Date de début: 01/03/92";
  })) << Diagnosis(h);
  ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForFile(job); })) << Diagnosis(h);
  kill(job, SIGTERM);
  EXPECT_TRUE(EndedBy(h.WaitForExit(), SIGTERM));  // the shell ends as its job did
  ExpectTerminalGivenBack(h);
}

// /dev/zero as the log: one line that never ends, read block after block. A signal acts
// within a block.
TEST(SignalsEndToEnd, ALogThatNeverEndsCanBeEnded) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleWithLog(directory, "C:/dev/zero"));
  ASSERT_TRUE(h.WaitForText(5, 10, "Date de début: 01/03/92")) << Diagnosis(h);
  // Well into the log: 64 MiB of it read.
  ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::BytesRead(h.Pid()) > (64LL << 20); })) << Diagnosis(h);
  h.SendSignal(SIGTERM);
  EXPECT_TRUE(EndedBy(h.WaitForExit(), SIGTERM));
  ExpectTerminalGivenBack(h);
}

// ---- Signals while the output is stuck ----

// Nobody reads the terminal: the animation's writes pile up until one waits; SIGTERM ends
// the run all the same, and the terminal is given back once it reads again.
TEST(SignalsEndToEnd, AStuckOutputDoesNotKeepASignalFromEndingTheRun) {
  ScratchDirectory directory;
  TerminalHarness h(e2e::ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  // Each new size redraws the whole screen; nobody reads it, until a write waits.
  bool stuck = false;
  for (int round = 0; round < 200 && !stuck; ++round) {
    h.Resize(round % 2 == 0 ? 24 : 25, 80, false);
    stuck = h.WaitWithoutReading([&] { return e2e::WaitingToWrite(h.Pid()); }, e2e::Milliseconds(50));
  }
  ASSERT_TRUE(stuck) << Diagnosis(h);
  h.SendSignal(SIGTERM);
  EXPECT_TRUE(EndedBy(h.WaitForExit(), SIGTERM));
  ExpectTerminalGivenBack(h);
}

// A terminal left in O_NONBLOCK mode that reads slowly: the program waits for it to
// take its output, and the run goes on to its normal end.
TEST(SignalsEndToEnd, ANonBlockingTerminalIsWaitedFor) {
  ScratchDirectory directory;
  RunOptions options = e2e::ExampleRun(directory);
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
  ExpectTerminalGivenBack(h);
}

// ---- Dispositions inherited from the parent ----

// nohup: SIGHUP ignored stays ignored. A shell's "&": SIGINT and SIGQUIT ignored stay so.
TEST(SignalsEndToEnd, SignalsTheParentIgnoredStayIgnored) {
  ScratchDirectory directory;
  RunOptions options = e2e::ExampleRun(directory);
  options.ignoredSignals = {SIGHUP, SIGINT, SIGQUIT};
  TerminalHarness h(options);
  ASSERT_TRUE(AtThePrompt(h));
  for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT}) h.SendSignal(signalNumber);
  h.SendKeys("x");  // the keyboard still works, so the signals were taken in
  ASSERT_TRUE(h.WaitForText(e2e::kAfterPrompt, e2e::kPromptRow, "x")) << Diagnosis(h);
  h.SendKeys(e2e::keys::kEnter);
  ExitResult result = h.WaitForExit();
  EXPECT_TRUE(result.exited && result.status == 0) << result.Describe();
  ExpectTerminalGivenBack(h);
}

// `zentik 2>&1 | head -c 100` once head has ended: the writes fail with EPIPE, and the
// run ends with status 2, the report's own write failing quietly, not by SIGPIPE.
TEST(SignalsEndToEnd, AClosedPipeEndsWithStatusTwoNotBySigpipe) {
  for (std::vector<std::string> arguments : {std::vector<std::string>{}, std::vector<std::string>{"--csv"}}) {
    SCOPED_TRACE(arguments.empty() ? "the screen as text" : "--csv");
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    e2e::CapturedRun run = e2e::RunIntoClosedPipe(e2e::kZentikBinary, arguments, directory.Path().string());
    EXPECT_TRUE(run.ended && run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.status, 2);
  }
}

// ---- A hangup ----

TEST(SignalsEndToEnd, AHangupAtThePromptEndsTheRunBySighup) {
  ScratchDirectory directory;
  TerminalHarness h(e2e::ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  h.HangUp();
  EXPECT_TRUE(EndedBy(h.WaitForExit(), SIGHUP));
}

// ---- The report ----

// The program's own words in the report are UTF-8 as written; only bytes taken from the
// files go through the CP437 glyphs.
TEST(SignalsEndToEnd, TheReportKeepsItsAccents) {
  ScratchDirectory directory;
  RunOptions options = e2e::ExampleRun(directory);
  options.standardInputPath = "/";  // a directory: reading the keyboard fails
  TerminalHarness h(options);
  ExitResult result = h.WaitForExit();
  EXPECT_TRUE(result.exited && result.status == 2) << result.Describe();
  EXPECT_NE(h.RawOutput().find("zentik : lecture de « l'entrée standard » impossible : Is a directory"),
            std::string::npos)
      << Diagnosis(h);
  ExpectTerminalGivenBack(h);
}

// ---- An Enter right after an unfinished sequence ----

TEST(SignalsEndToEnd, AnEnterRightAfterAnUnfinishedSequenceCounts) {
  for (std::string keys : {"\x1b\r", "\x1b[\r", "\x1bO\r", "\xe9\r", "\xc3\r"}) {
    SCOPED_TRACE(std::to_string(static_cast<unsigned char>(keys[keys.size() > 2 ? 1 : 0])));
    ScratchDirectory directory;
    TerminalHarness h(e2e::ExampleRun(directory));
    ASSERT_TRUE(AtThePrompt(h));
    h.SendKeys(keys);
    ExitResult result = h.WaitForExit(e2e::Milliseconds(3000));
    EXPECT_TRUE(result.exited && result.status == 0) << result.Describe() << Diagnosis(h);
    ExpectTerminalGivenBack(h);
  }
}

// ---- A signal in the moment just before a wait ----

// The widened build lingers before each wait without a time limit, its signals blocked
// as everywhere outside a wait; the test sends its signal while it lingers. However
// close to the wait the signal came, the wait must see it at once.
enum class Moment { kAtThePrompt, kWhileTheFifoLogIsOpened, kWhileTheFifoLogIsRead };

const char* Name(Moment moment) {
  switch (moment) {
    case Moment::kAtThePrompt:
      return "at the prompt";
    case Moment::kWhileTheFifoLogIsOpened:
      return "while the FIFO log is opened";
    case Moment::kWhileTheFifoLogIsRead:
      return "while the FIFO log is read";
  }
  return "";
}

bool Lingering(pid_t pid) { return WaitingSyscall(pid) == SYS_clock_nanosleep; }

TEST(SignalsEndToEnd, ASignalJustBeforeAWaitEndsTheRun) {
  for (Moment moment : {Moment::kAtThePrompt, Moment::kWhileTheFifoLogIsOpened, Moment::kWhileTheFifoLogIsRead})
    for (int signalNumber : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(strsignal(signalNumber)) + " " + Name(moment));
      ScratchDirectory directory;
      RunOptions options = moment == Moment::kAtThePrompt ? e2e::ExampleRun(directory) : ExampleWithFifoLog(directory);
      options.program = e2e::kWidenedWaitBinary;
      TerminalHarness h(options);
      int writer = -1;
      if (moment == Moment::kAtThePrompt) {
        ASSERT_TRUE(h.WaitForText(e2e::kPromptColumn, e2e::kPromptRow, e2e::kPrompt)) << Diagnosis(h);
      } else {
        ASSERT_TRUE(h.WaitForText(5, 10, "Date de début: 01/03/92")) << Diagnosis(h);
      }
      if (moment == Moment::kWhileTheFifoLogIsRead) {
        // Half the example's log, the FIFO kept open: the scan reads it, then waits again.
        ASSERT_TRUE(h.WaitWithoutReading([&] { return Lingering(h.Pid()) || e2e::WaitingForFile(h.Pid()); }));
        const long long before = e2e::BytesRead(h.Pid());
        writer = open((directory.Path() / "QMODEM.LOG").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        const std::string log = e2e::ReadBytes(e2e::kExamplesDir / "QMODEM.LOG");
        const std::string half = log.substr(0, log.size() / 2);
        ASSERT_EQ(write(writer, half.data(), half.size()), static_cast<ssize_t>(half.size()));
        ASSERT_TRUE(h.WaitWithoutReading([&] {
          return e2e::BytesRead(h.Pid()) >= before + static_cast<long long>(half.size()) && Lingering(h.Pid());
        })) << Diagnosis(h);
      } else {
        ASSERT_TRUE(h.WaitWithoutReading([&] { return Lingering(h.Pid()); })) << Diagnosis(h);
      }
      h.SendSignal(signalNumber);
      ExitResult result = h.WaitForExit();
      if (writer >= 0) close(writer);
      if (signalNumber == SIGINT) {
        EXPECT_TRUE(result.exited && result.status == 255) << result.Describe();
        EXPECT_TRUE(h.WaitForScreenContaining("^C")) << Diagnosis(h);
      } else {
        EXPECT_TRUE(EndedBy(result, signalNumber));
      }
      ExpectTerminalGivenBack(h);
    }
}

// ---- Every signal that would end the process ----

// Each signal whose default action ends a process gives the terminal back, then ends
// the run by that very signal. The runs go side by side: each draws its own screen.
TEST(SignalsEndToEnd, EverySignalThatWouldEndTheProcessGivesTheTerminalBackFirst) {
  const std::vector<int> signalNumbers = {SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2,   SIGALRM,  SIGVTALRM, SIGPROF,
                                          SIGXCPU, SIGXFSZ, SIGSYS,    SIGPWR,  SIGSTKFLT, SIGIO,    SIGRTMIN,  SIGRTMAX};
  std::vector<std::unique_ptr<ScratchDirectory>> directories;
  std::vector<std::unique_ptr<TerminalHarness>> runs;
  for (std::size_t i = 0; i < signalNumbers.size(); ++i) {
    directories.push_back(std::make_unique<ScratchDirectory>());
    runs.push_back(std::make_unique<TerminalHarness>(e2e::ExampleRun(*directories.back())));
  }
  for (std::size_t i = 0; i < signalNumbers.size(); ++i) {
    SCOPED_TRACE(strsignal(signalNumbers[i]));
    TerminalHarness& h = *runs[i];
    ASSERT_TRUE(AtThePrompt(h));
    h.SendSignal(signalNumbers[i]);
    EXPECT_TRUE(EndedBy(h.WaitForExit(), signalNumbers[i]));
    ExpectTerminalGivenBack(h);
  }
}

// The faults only a bug raises keep their default action, so that a crash still leaves
// its core: nothing of the program runs between the signal and the end.
TEST(SignalsEndToEnd, TheFaultsOfABugKeepTheirDefaultAction) {
  const std::vector<int> signalNumbers = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
  std::vector<std::unique_ptr<ScratchDirectory>> directories;
  std::vector<std::unique_ptr<TerminalHarness>> runs;
  for (std::size_t i = 0; i < signalNumbers.size(); ++i) {
    directories.push_back(std::make_unique<ScratchDirectory>());
    runs.push_back(std::make_unique<TerminalHarness>(e2e::ExampleRun(*directories.back())));
  }
  for (std::size_t i = 0; i < signalNumbers.size(); ++i) {
    SCOPED_TRACE(strsignal(signalNumbers[i]));
    TerminalHarness& h = *runs[i];
    ASSERT_TRUE(AtThePrompt(h));
    h.SendSignal(signalNumbers[i]);
    EXPECT_TRUE(EndedBy(h.WaitForExit(), signalNumbers[i]));
    // The keyboard is left as the program had it: no handler gave it back.
    EXPECT_FALSE(h.ModesAfter().SameAs(h.ModesBefore()));
  }
}

// ---- A signal during the last output ----

// `zentik --csv > out` where `out` is a FIFO whose reader takes nothing and is already
// full: the first SIGTERM ends the run, while it waits for its output or for its FIFO log
// with rows still held; the rows held are written within the end's short wait, or not
// at all.
TEST(SignalsEndToEnd, ASignalEndsACsvRunWhoseOutputIsStuck) {
  struct Case {
    const char* name;
    bool fifoLog;  // else a log of many calls, whose rows fill the output
  } cases[] = {{"waiting for its output", false}, {"waiting for its FIFO log, rows held", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    RunOptions options = c.fifoLog ? ExampleWithFifoLog(directory) : ExampleWithLog(directory);
    if (!c.fifoLog) {
      std::string log;
      for (int call = 0; call < 4000; ++call)
        log += "09:15:00  03/03/92  Connected With 2400\r\n09:15:00  03/03/92  Number dialed   : 45678912\r\n"
               "09:29:10  03/03/92  Elapsed Online 00:14:10\r\n";
      directory.WriteFile("QMODEM.LOG", log);
    }
    const std::string out = (directory.Path() / "out").string();
    ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
    const int reader = open(out.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // held, never read
    ASSERT_GE(reader, 0);
    const int filler = open(out.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(filler, 0);
    const std::string page(4096, 'x');
    while (write(filler, page.data(), page.size()) > 0) {
    }
    close(filler);
    options.arguments = {"-c", "exec \"$0\" --csv >out", options.program};
    options.program = "/bin/sh";
    TerminalHarness h(options);
    int logWriter = -1;
    if (c.fifoLog) {
      ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForFile(h.Pid()); })) << Diagnosis(h);
      logWriter = open((directory.Path() / "QMODEM.LOG").c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(logWriter, 0);
      const std::string log = e2e::ReadBytes(e2e::kExamplesDir / "QMODEM.LOG");
      ASSERT_EQ(write(logWriter, log.data(), log.size()), static_cast<ssize_t>(log.size()));
      const long long logSize = static_cast<long long>(log.size());
      ASSERT_TRUE(h.WaitWithoutReading(
          [&] { return e2e::BytesRead(h.Pid()) >= logSize && e2e::WaitingForFile(h.Pid()); }))
          << Diagnosis(h);
    } else {
      ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingToWrite(h.Pid()); })) << Diagnosis(h);
    }
    const auto sent = std::chrono::steady_clock::now();
    h.SendSignal(SIGTERM);
    ExitResult result = h.WaitForExit(e2e::Milliseconds(3000));
    EXPECT_TRUE(EndedBy(result, SIGTERM));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(2000));
    if (logWriter >= 0) close(logWriter);
    close(reader);
  }
}

}  // namespace

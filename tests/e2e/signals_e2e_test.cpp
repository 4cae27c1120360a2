// Signals to the real program, and the terminal given back whenever one ends the run: an
// ending signal or the interrupt key while the frame is traced, at the prompt, while a
// FIFO log or zentik.cfg is waited for and while a log that never ends is read; every
// signal whose default action ends a process, and the faults of a bug, which keep theirs;
// the signals the parent left ignored, and those it left blocked; a hangup; a signal in
// the moment just before a wait; a signal while the output is stuck, on the terminal or
// in a CSV run; and the cursor left on a new line below a screen that an end leaves full.
// Ctrl-Z
// is in job_control_e2e_test.cpp. Waits are on the screen or on the child's state in
// /proc (the system call it sits in), never on a fixed sleep.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harness/e2e_support.h"
#include "harness/fault_checks.h"
#include "harness/scratch_directory.h"
#include "harness/terminal_harness.h"

namespace {

using e2e::AtThePrompt;
using e2e::CursorPosition;
using e2e::Diagnosis;
using e2e::EndedBy;
using e2e::EndedByTheInterruptKey;
using e2e::WhileTheFrameIsTraced;
using e2e::ExitResult;
using e2e::ExpectTerminalAsFound;
using e2e::kPrompt;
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

// The configuration summary is on the screen; the log comes next.
::testing::AssertionResult SummaryShown(TerminalHarness& h) {
  if (!h.WaitForText(5, 10, "Date de début: 01/03/92")) return ::testing::AssertionFailure() << Diagnosis(h);
  return ::testing::AssertionSuccess();
}

// ---- An ending signal or the interrupt key, wherever the run is ----

enum class Place { kTracingTheFrame, kAtThePrompt, kOpeningAFifoLog, kOpeningAFifoConfig, kReadingAnEndlessLog };
constexpr int kInterruptKey = 0;  // in a case: Ctrl-C typed instead of a signal sent

// A request to end ends the run by that very signal, as a shell expects; the interrupt
// key ends it with status 255 and "^C" on the screen. Wherever the run is, the pause of
// the tracing or a wait for a file does not hold either back, and the terminal is given
// back first. (At the prompt every ending signal is tried below, side by side.)
TEST(SignalsEndToEnd, AnEndingSignalOrTheInterruptKeyEndsTheRunWhereverItIs) {
  struct Case {
    const char* name;
    Place place;
    int signalNumber;  // or kInterruptKey
  };
  const Case cases[] = {
      {"SIGTERM while the frame is traced", Place::kTracingTheFrame, SIGTERM},
      {"SIGHUP while the frame is traced", Place::kTracingTheFrame, SIGHUP},
      {"Ctrl-C while the frame is traced", Place::kTracingTheFrame, kInterruptKey},
      {"Ctrl-C at the prompt", Place::kAtThePrompt, kInterruptKey},
      {"SIGTERM while a FIFO log without a writer is opened", Place::kOpeningAFifoLog, SIGTERM},
      {"SIGHUP while a FIFO log without a writer is opened", Place::kOpeningAFifoLog, SIGHUP},
      {"SIGQUIT while a FIFO log without a writer is opened", Place::kOpeningAFifoLog, SIGQUIT},
      {"Ctrl-C while a FIFO log without a writer is opened", Place::kOpeningAFifoLog, kInterruptKey},
      {"SIGTERM while a FIFO zentik.cfg is opened", Place::kOpeningAFifoConfig, SIGTERM},
      {"SIGTERM while a log that never ends is read", Place::kReadingAnEndlessLog, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    RunOptions options;
    switch (c.place) {
      case Place::kTracingTheFrame:
      case Place::kAtThePrompt:
        options = e2e::ExampleRun(directory);
        break;
      case Place::kOpeningAFifoLog:
        options = ExampleWithFifoLog(directory);
        break;
      case Place::kOpeningAFifoConfig:
        // The wait is for zentik.cfg itself, before any summary.
        ASSERT_EQ(mkfifo((directory.Path() / "zentik.cfg").c_str(), 0600), 0);
        options = e2e::ZentikIn(directory);
        break;
      case Place::kReadingAnEndlessLog:
        // /dev/zero: one line that never ends, read block after block.
        options = ExampleWithLog(directory, "C:/dev/zero");
        break;
    }
    TerminalHarness h(options);
    switch (c.place) {
      case Place::kTracingTheFrame:
        ASSERT_TRUE(WhileTheFrameIsTraced(h));
        break;
      case Place::kAtThePrompt:
        ASSERT_TRUE(AtThePrompt(h));
        break;
      case Place::kOpeningAFifoLog:
        ASSERT_TRUE(SummaryShown(h));
        ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForFile(h.Pid()); })) << Diagnosis(h);
        break;
      case Place::kOpeningAFifoConfig:
        ASSERT_TRUE(h.WaitForScreenContaining("Configuration")) << Diagnosis(h);
        ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForFile(h.Pid()); })) << Diagnosis(h);
        break;
      case Place::kReadingAnEndlessLog:
        // Well into the log: 64 MiB of it read.
        ASSERT_TRUE(SummaryShown(h));
        ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::BytesRead(h.Pid()) > (64LL << 20); })) << Diagnosis(h);
        break;
    }
    if (c.signalNumber == kInterruptKey) {
      h.SendKeys(e2e::keys::kCtrlC);
    } else {
      h.SendSignal(c.signalNumber);
    }
    ExitResult result = h.WaitForExit();
    if (c.signalNumber != kInterruptKey) {
      EXPECT_TRUE(EndedBy(result, c.signalNumber));
    } else {
      EXPECT_TRUE(EndedByTheInterruptKey(h, result));
      if (c.place == Place::kTracingTheFrame) {
        EXPECT_EQ(h.ScreenText().find(kPrompt), std::string::npos) << Diagnosis(h);
      }
      if (c.place == Place::kAtThePrompt) {
        // The screen moved up one row for the line below it, where the cursor is.
        EXPECT_EQ(h.RowText(e2e::kPromptRow - 1, e2e::kPromptColumn, e2e::kAfterPrompt + 2),
                  std::string(kPrompt) + "^C ")
            << Diagnosis(h);
        EXPECT_EQ(h.Cursor(), (CursorPosition{1, h.Rows()}));
      }
    }
    ExpectTerminalAsFound(h);
  }
}

// ---- Where an end leaves the cursor ----

// The frame's bottom row as the screen draws it.
std::string BottomOfTheFrame() {
  std::string row = "╚";
  for (int column = 2; column < 80; ++column) row += "═";
  return row + "╝";
}

// The last row of the emulated terminal whose first 80 columns are the frame's bottom,
// 0 when none is.
int RowOfTheFramesBottom(const TerminalHarness& h) {
  for (int row = h.Rows(); row >= 1; --row)
    if (h.RowText(row, 1, 80) == BottomOfTheFrame()) return row;
  return 0;
}

// The interrupt key or an ending signal at the prompt leaves the screen full, as it
// stood ("^C" after the prompt for the key): the cursor then goes to the start of a new
// line below it, where the shell's prompt (or the report) comes without writing over the
// frame. On a terminal of 25 rows
// the line below is made by scrolling the screen up by one; on a taller one it is row 26.
// With a report (the window was smaller for a while) the report stands on that line.
// Afterwards the terminal is as it was found: modes, autowrap, pen, cursor shown.
TEST(SignalsEndToEnd, AnEndThatLeavesTheScreenFullLeavesTheCursorBelowIt) {
  struct Case {
    const char* name;
    int rows;
    int signalNumber;  // or kInterruptKey
    bool cutForAWhile;  // the window had 24 rows for a moment: the report says so
  };
  const Case cases[] = {
      {"Ctrl-C, 25 rows", 25, kInterruptKey, false},
      {"Ctrl-C, 30 rows", 30, kInterruptKey, false},
      {"SIGTERM, 25 rows", 25, SIGTERM, false},
      {"SIGTERM, 30 rows", 30, SIGTERM, false},
      {"Ctrl-C with a report, 30 rows", 30, kInterruptKey, true},
      {"SIGTERM with a report, 30 rows", 30, SIGTERM, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    TerminalHarness h(e2e::ExampleRun(directory, c.rows));
    ASSERT_TRUE(AtThePrompt(h));
    if (c.cutForAWhile) {
      // One size after the other, each drawn before the next: the program waits for the
      // keyboard again once it has drawn for the new size.
      for (int rows : {24, c.rows}) {
        const std::size_t before = h.RawOutput().size();
        h.Resize(rows, 80);
        ASSERT_TRUE(h.WaitFor([&](const TerminalHarness& t) { return t.RawOutput().size() > before; }))
            << Diagnosis(h);
        ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForKeyboard(h.Pid()); })) << Diagnosis(h);
      }
      ASSERT_TRUE(AtThePrompt(h));
      ASSERT_EQ(RowOfTheFramesBottom(h), 25) << Diagnosis(h);
    }
    // The screen's 25 rows as they stand at the prompt; the interrupt key adds its "^C".
    std::vector<std::string> screen(26);
    for (int row = 1; row <= 25; ++row) screen[row] = h.RowText(row, 1, 80);
    if (c.signalNumber == kInterruptKey) {
      screen[e2e::kPromptRow].replace(screen[e2e::kPromptRow].find(kPrompt) + kPrompt.size(), 2, "^C");
      h.SendKeys(e2e::keys::kCtrlC);
    } else {
      h.SendSignal(c.signalNumber);
    }
    const ExitResult result = h.WaitForExit();
    if (c.signalNumber == kInterruptKey) {
      EXPECT_TRUE(EndedByTheInterruptKey(h, result));
    } else {
      EXPECT_TRUE(EndedBy(result, c.signalNumber));
    }
    const int bottom = RowOfTheFramesBottom(h);
    ASSERT_NE(bottom, 0) << "the frame's bottom row was written over" << Diagnosis(h);
    // Scrolled up by one on 25 rows, in place on 30; every row of the screen as it stood.
    EXPECT_EQ(bottom, c.rows == 25 ? 24 : 25) << Diagnosis(h);
    for (int row = 1 + 25 - bottom; row <= 25; ++row)
      EXPECT_EQ(h.RowText(row - (25 - bottom), 1, 80), screen[row]) << "screen row " << row << Diagnosis(h);
    if (c.cutForAWhile) {
      EXPECT_EQ(e2e::TextFrom(h, bottom + 1), e2e::CutScreenReport(80, 24)) << Diagnosis(h);
      EXPECT_EQ(h.Cursor().column, 1) << Diagnosis(h);
    } else {
      EXPECT_EQ(h.Cursor(), (CursorPosition{1, bottom + 1})) << Diagnosis(h);
      EXPECT_EQ(e2e::TextFrom(h, bottom + 1), "") << Diagnosis(h);
    }
    ExpectTerminalAsFound(h);
  }
}

// ---- Every signal that would end the process ----

// One run of the example per signal, started side by side (each draws its own screen),
// with `environment` added; each in turn gets its signal at its prompt and is then held
// to `ended`.
void SignalEachAtItsPrompt(const std::vector<int>& signalNumbers, void (*ended)(TerminalHarness&, int),
                           const std::vector<std::string>& environment = {}) {
  std::vector<std::unique_ptr<ScratchDirectory>> directories;
  std::vector<std::unique_ptr<TerminalHarness>> runs;
  for (std::size_t i = 0; i < signalNumbers.size(); ++i) {
    directories.push_back(std::make_unique<ScratchDirectory>());
    RunOptions options = e2e::ExampleRun(*directories.back());
    options.environment = environment;
    runs.push_back(std::make_unique<TerminalHarness>(options));
  }
  for (std::size_t i = 0; i < signalNumbers.size(); ++i) {
    SCOPED_TRACE(strsignal(signalNumbers[i]));
    TerminalHarness& h = *runs[i];
    ASSERT_TRUE(AtThePrompt(h));
    h.SendSignal(signalNumbers[i]);
    ended(h, signalNumbers[i]);
  }
}

// Each signal whose default action ends a process gives the terminal back, then ends
// the run by that very signal.
TEST(SignalsEndToEnd, EverySignalThatWouldEndTheProcessGivesTheTerminalBackFirst) {
  // (SIGXFSZ is ignored from the start: a file-size limit shows as a failed write.)
  SignalEachAtItsPrompt({SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,
                         SIGPWR, SIGSTKFLT, SIGIO, SIGRTMIN, SIGRTMAX},
                        [](TerminalHarness& h, int signalNumber) {
                          EXPECT_TRUE(EndedBy(h.WaitForExit(), signalNumber));
                          ExpectTerminalAsFound(h);
                        });
}

// The faults only a bug raises keep their default action, so that a crash still leaves
// its core: nothing of the program runs between the signal and the end. (A build with
// AddressSanitizer would catch three of them to report the crash: it is told not to.)
TEST(SignalsEndToEnd, TheFaultsOfABugKeepTheirDefaultAction) {
  SignalEachAtItsPrompt(
      {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP},
      [](TerminalHarness& h, int signalNumber) {
        EXPECT_TRUE(EndedBy(h.WaitForExit(), signalNumber));
        // The keyboard is left as the program had it: no handler gave it back.
        EXPECT_FALSE(h.ModesAfter().SameAs(h.ModesBefore()));
      },
      {"ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0"});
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
  ExpectTerminalAsFound(h);
}

// A service manager or a shell's trap may start the run with signals blocked: each wait
// lets them in all the same. SIGTERM blocked ends the run by SIGTERM within half a second
// while a FIFO log without a writer is opened, as at the prompt; the interrupt key, its
// SIGINT blocked, ends it with status 255.
TEST(SignalsEndToEnd, SignalsTheParentBlockedStillEndTheRun) {
  using Clock = std::chrono::steady_clock;
  struct Case {
    const char* name;
    bool fifoLog;      // else at the prompt
    int signalNumber;  // or kInterruptKey
    std::vector<int> blocked;
  } cases[] = {
      {"SIGTERM while a FIFO log is opened", true, SIGTERM, {SIGTERM}},
      {"SIGTERM at the prompt, with SIGHUP and SIGINT", false, SIGTERM, {SIGTERM, SIGHUP, SIGINT}},
      {"SIGHUP while a FIFO log is opened", true, SIGHUP, {SIGHUP, SIGTERM}},
      {"Ctrl-C at the prompt", false, kInterruptKey, {SIGINT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    RunOptions options = c.fifoLog ? ExampleWithFifoLog(directory) : e2e::ExampleRun(directory);
    options.blockedSignals = c.blocked;
    TerminalHarness h(options);
    if (c.fifoLog) {
      ASSERT_TRUE(SummaryShown(h));
      ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForFile(h.Pid()); })) << Diagnosis(h);
    } else {
      ASSERT_TRUE(AtThePrompt(h));
    }
    const Clock::time_point sent = Clock::now();
    if (c.signalNumber == kInterruptKey) {
      h.SendKeys(e2e::keys::kCtrlC);
    } else {
      h.SendSignal(c.signalNumber);
    }
    ExitResult result = h.WaitForExit(std::chrono::milliseconds(3000));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
    if (c.signalNumber == kInterruptKey) {
      EXPECT_TRUE(EndedByTheInterruptKey(h, result));
    } else {
      EXPECT_TRUE(EndedBy(result, c.signalNumber));
    }
    EXPECT_LT(took, std::chrono::milliseconds(500));
    ExpectTerminalAsFound(h);
  }
}

// ---- A hangup ----

// The terminal goes away (nothing of it is left to check afterwards): the run ends by
// SIGHUP, as a shell's job would.
TEST(SignalsEndToEnd, AHangupAtThePromptEndsTheRunBySighup) {
  ScratchDirectory directory;
  TerminalHarness h(e2e::ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  h.HangUp();
  EXPECT_TRUE(EndedBy(h.WaitForExit(), SIGHUP));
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
        ASSERT_TRUE(SummaryShown(h));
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
        EXPECT_TRUE(EndedByTheInterruptKey(h, result));
      } else {
        EXPECT_TRUE(EndedBy(result, signalNumber));
      }
      ExpectTerminalAsFound(h);
    }
}

// ---- A signal while the output is stuck ----

enum class Stuck { kTerminal, kCsvOutput, kCsvFifoLogWithRowsHeld };

// Nobody takes the output, and a write waits for it: the first SIGTERM ends the run all
// the same, at once. On the terminal (the screen redrawn again and again, nobody reading)
// the terminal is given back once it reads again. In `zentik --csv > out`, `out` a FIFO
// whose reader takes nothing and is full already, the run is ended while it waits for
// its output, or while it waits for its FIFO log with rows still held; the rows held are
// written within the end's short wait, or not at all.
TEST(SignalsEndToEnd, AStuckOutputDoesNotKeepASignalFromEndingTheRun) {
  struct Case {
    const char* name;
    Stuck stuck;
  };
  const Case cases[] = {
      {"the terminal, at the prompt", Stuck::kTerminal},
      {"a CSV run waiting for its output", Stuck::kCsvOutput},
      {"a CSV run waiting for its FIFO log, rows held", Stuck::kCsvFifoLogWithRowsHeld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    RunOptions options = c.stuck == Stuck::kCsvFifoLogWithRowsHeld ? ExampleWithFifoLog(directory)
                                                                    : ExampleWithLog(directory);
    int reader = -1;
    if (c.stuck != Stuck::kTerminal) {
      if (c.stuck == Stuck::kCsvOutput) {
        // A log of many calls, whose rows fill the output.
        std::string log;
        for (int call = 0; call < 4000; ++call)
          log += "09:15:00  03/03/92  Connected With 2400\r\n09:15:00  03/03/92  Number dialed   : 45678912\r\n"
                 "09:29:10  03/03/92  Elapsed Online 00:14:10\r\n";
        directory.WriteFile("QMODEM.LOG", log);
      }
      const std::string out = (directory.Path() / "out").string();
      ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
      reader = open(out.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // held, never read
      ASSERT_GE(reader, 0);
      const int filler = open(out.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(filler, 0);
      const std::string page(4096, 'x');
      while (write(filler, page.data(), page.size()) > 0) {
      }
      close(filler);
      options.arguments = {"-c", "exec \"$0\" --csv >out", options.program};
      options.program = "/bin/sh";
    }
    TerminalHarness h(options);
    std::size_t outputBeforeTheStall = 0;
    int logWriter = -1;
    switch (c.stuck) {
      case Stuck::kTerminal: {
        ASSERT_TRUE(AtThePrompt(h));
        outputBeforeTheStall = h.RawOutput().size();
        // Each new size redraws the whole screen; nobody reads it, until a write waits.
        bool stuck = false;
        for (int round = 0; round < 200 && !stuck; ++round) {
          h.Resize(round % 2 == 0 ? 24 : 25, 80, false);
          stuck = h.WaitWithoutReading([&] { return e2e::WaitingToWrite(h.Pid()); }, e2e::Milliseconds(50));
        }
        ASSERT_TRUE(stuck) << Diagnosis(h);
        break;
      }
      case Stuck::kCsvOutput:
        ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingToWrite(h.Pid()); })) << Diagnosis(h);
        break;
      case Stuck::kCsvFifoLogWithRowsHeld: {
        ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForFile(h.Pid()); })) << Diagnosis(h);
        logWriter = open((directory.Path() / "QMODEM.LOG").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(logWriter, 0);
        const std::string log = e2e::ReadBytes(e2e::kExamplesDir / "QMODEM.LOG");
        ASSERT_EQ(write(logWriter, log.data(), log.size()), static_cast<ssize_t>(log.size()));
        const long long logSize = static_cast<long long>(log.size());
        ASSERT_TRUE(
            h.WaitWithoutReading([&] { return e2e::BytesRead(h.Pid()) >= logSize && e2e::WaitingForFile(h.Pid()); }))
            << Diagnosis(h);
        break;
      }
    }
    const auto sent = std::chrono::steady_clock::now();
    h.SendSignal(SIGTERM);
    ExitResult result = h.WaitForExit(e2e::Milliseconds(3000));
    EXPECT_TRUE(EndedBy(result, SIGTERM));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(2000));
    if (logWriter >= 0) close(logWriter);
    if (reader >= 0) close(reader);
    if (c.stuck == Stuck::kTerminal) {
      // The stuck write's rest was dropped, which may cut a sequence in two there; what
      // came before the stall holds only the console's own sequences.
      EXPECT_EQ(e2e::UndocumentedOutput(std::string_view(h.RawOutput()).substr(0, outputBeforeTheStall)), "");
      ExpectTerminalAsFound(h, e2e::RawOutput::kCutByAStuckWrite);
    } else {
      ExpectTerminalAsFound(h);  // a CSV run leaves the terminal alone
    }
  }
}

}  // namespace

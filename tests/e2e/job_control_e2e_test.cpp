// Job control of the real program under a job-control shell (harness/job_shell.h), so
// that Ctrl-Z really stops it: at the prompt and while its log, a FIFO without a writer,
// is waited for. While it is stopped the terminal is given back and nothing is written;
// on `fg` the modes are taken again and the run goes on where it was, at the prompt with
// the whole screen drawn again from the program's own picture. A signal that ends the run,
// sent while it is stopped, waits for the continue and is acted on then, without a key.
// Waits are on the screen, the terminal's state or the process's state in /proc; only
// the checks that a stopped run writes nothing wait a fixed while.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "harness/e2e_support.h"
#include "harness/fault_checks.h"
#include "harness/job_shell.h"
#include "harness/terminal_harness.h"

namespace {

namespace keys = e2e::keys;
using e2e::AtThePrompt;
using e2e::CursorPosition;
using e2e::Diagnosis;
using e2e::EndedBy;
using e2e::EndedByTheInterruptKey;
using e2e::ExampleRun;
using e2e::ExitResult;
using e2e::ExpectTerminalAsFound;
using e2e::kAfterPrompt;
using e2e::kPromptRow;
using e2e::Milliseconds;
using e2e::RunOptions;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;

constexpr const char* kScribble = "\x1b[2J";  // fed to the emulator: a redraw must undo it

// `condition` polled every few milliseconds while the output is drained (for states
// that no output announces, such as a stopped process).
bool WaitUntil(TerminalHarness& h, const std::function<bool()>& condition,
               Milliseconds deadline = e2e::kDefaultDeadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    h.DrainFor(Milliseconds(10));
  }
  return true;
}

// The 80x25 cells: characters, then foreground, background and blink letters.
std::string Picture(const TerminalHarness& h) {
  std::string picture;
  for (int row = 1; row <= 25; ++row) {
    picture += h.RowText(row, 1, 80) + "|";
    for (int column = 1; column <= 80; ++column) {
      e2e::ScreenCell cell = h.Cell(column, row);
      picture += e2e::ColorLetter(cell.foreground);
      picture += e2e::ColorLetter(cell.background);
      picture += cell.blink ? '*' : '.';
    }
    picture += "\n";
  }
  return picture;
}

enum class Place { kAtThePrompt, kWaitingForTheLog };

// The example run in `directory` as a job of a job-control shell, its log a FIFO that
// nobody writes when the run is to wait for it; the job's pid goes to job.pid there.
void JobOfTheExample(const ScratchDirectory& directory, Place place, RunOptions& job) {
  RunOptions options = ExampleRun(directory);
  if (place == Place::kWaitingForTheLog) {
    std::filesystem::remove(directory.Path() / "QMODEM.LOG");
    ASSERT_EQ(mkfifo((directory.Path() / "QMODEM.LOG").c_str(), 0600), 0);
  }
  job = e2e::UnderJobShell(options, (directory.Path() / "job.pid").string());
}

// Waits until the job shows the screen of `place` (the prompt, or the configuration
// drawn while the log is awaited), and reads its pid.
void ShownAtThePlace(TerminalHarness& h, const ScratchDirectory& directory, Place place, pid_t& job) {
  if (place == Place::kAtThePrompt) {
    ASSERT_TRUE(AtThePrompt(h));
  } else {
    ASSERT_TRUE(h.WaitForText(5, 10, "Date de début: 01/03/92")) << Diagnosis(h);
  }
  job = e2e::ReadJobPid((directory.Path() / "job.pid").string());
  ASSERT_GT(job, 0);
}

// Ctrl-Z stops the run, which gives the terminal back first and writes nothing while it
// is stopped; the continue (SIGCONT to the shell, which gives the terminal to the job
// and continues it, as `fg` does) takes the modes again and the run goes on: the wait
// for Enter, or the wait for the log, which a SIGTERM then ends (the shell ends as its
// job did). At the prompt the whole screen is drawn again at once, over what was
// scribbled on it meanwhile; while the log is waited for the console draws nothing
// until the log comes, so there the screen is only seen to be as it was.
TEST(JobControlEndToEnd, CtrlZStopsTheRunWithTheTerminalGivenBackAndTheContinueGoesOn) {
  struct Case {
    const char* name;
    Place place;
    bool redrawnAtOnce;  // the screen is scribbled on while stopped, and must come back
  };
  const Case cases[] = {
      {"at the prompt", Place::kAtThePrompt, true},
      {"while the log is waited for", Place::kWaitingForTheLog, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    RunOptions options;
    ASSERT_NO_FATAL_FAILURE(JobOfTheExample(directory, c.place, options));
    TerminalHarness h(options);
    pid_t job = 0;
    ASSERT_NO_FATAL_FAILURE(ShownAtThePlace(h, directory, c.place, job));
    const auto waitingForTheLog = [&] { return e2e::WaitingForFile(job); };
    if (c.place == Place::kWaitingForTheLog) {
      ASSERT_TRUE(h.WaitWithoutReading(waitingForTheLog)) << Diagnosis(h);
      ASSERT_TRUE(h.StillRunning());  // takes in all it wrote before the wait
    }
    const std::string picture = Picture(h);
    const e2e::TerminalModes running = h.CurrentModes();
    ASSERT_FALSE(running.SameAs(h.ModesBefore())) << "the keyboard should be raw while the run holds the terminal";

    h.SendKeys(keys::kCtrlZ);
    ASSERT_TRUE(WaitUntil(h, [&] { return e2e::ProcessState(job) == 'T'; }))
        << "state " << e2e::ProcessState(job) << Diagnosis(h);
    // What the program wrote just before it stopped (giving the terminal back) may still
    // be on its way through the pty.
    EXPECT_TRUE(WaitUntil(h, [&] { return e2e::TerminalProblems(h, h.CurrentModes()).empty(); }))
        << "while stopped: " << e2e::TerminalProblems(h, h.CurrentModes());
    if (c.redrawnAtOnce) h.FeedEmulator(kScribble);
    const std::size_t outputWhileStopped = h.RawOutput().size();
    h.DrainFor(Milliseconds(200));
    EXPECT_EQ(e2e::ProcessState(job), 'T');
    EXPECT_EQ(h.RawOutput().size(), outputWhileStopped) << "a stopped program wrote";
    if (c.redrawnAtOnce) {
      ASSERT_NE(Picture(h), picture);
    }

    h.SendSignal(SIGCONT);
    // The terminal taken again: the keyboard as the run had it, autowrap off.
    EXPECT_TRUE(WaitUntil(h, [&] { return h.CurrentModes().SameAs(running) && !h.AutowrapOn(); }))
        << h.CurrentModes().Describe();
    EXPECT_NE(e2e::ProcessState(job), 'T');
    EXPECT_TRUE(h.WaitFor([&](const TerminalHarness& t) { return Picture(t) == picture; })) << Diagnosis(h);

    if (c.place == Place::kAtThePrompt) {
      EXPECT_EQ(h.Cursor(), (CursorPosition{kAfterPrompt, kPromptRow}));
      h.SendKeys("ok");
      EXPECT_TRUE(h.WaitForText(kAfterPrompt, kPromptRow, "ok")) << Diagnosis(h);
      h.SendKeys(keys::kEnter);
      ExitResult result = h.WaitForExit();
      EXPECT_TRUE(result.exited) << result.Describe();
      EXPECT_EQ(result.status, 0) << result.Describe();
    } else {
      ASSERT_TRUE(h.WaitWithoutReading(waitingForTheLog)) << Diagnosis(h);
      kill(job, SIGTERM);
      ExitResult result = h.WaitForExit();
      EXPECT_TRUE(result.ended && !result.exited && result.signal == SIGTERM) << result.Describe();
    }
    ExpectTerminalAsFound(h);
  }
}

// The process `pid` has `signalNumber` pending, sent to it and not yet taken (ShdPnd of
// /proc/<pid>/status: the signals sent to the whole process).
bool SignalPending(pid_t pid, int signalNumber) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("ShdPnd:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signalNumber - 1) & 1) != 0;
  return false;
}

// SIGTERM or SIGINT sent to the run while Ctrl-Z has it stopped, at the prompt or while
// the log is waited for: nothing happens while it is stopped (it stays stopped and writes
// nothing); at the continue (`fg`) the signal is acted on at once, without a key: SIGTERM
// ends the run by SIGTERM, SIGINT as the interrupt key does (status 255, "^C"), and the
// terminal is as the run found it. A run that lost the signal, or took it only at the
// next key, would still wait.
TEST(JobControlEndToEnd, ASignalSentWhileStoppedIsActedOnAtTheContinue) {
  struct Case {
    const char* name;
    Place place;
    int signalNumber;
  };
  const Case cases[] = {
      {"SIGTERM at the prompt", Place::kAtThePrompt, SIGTERM},
      {"SIGINT at the prompt", Place::kAtThePrompt, SIGINT},
      {"SIGTERM while the log is waited for", Place::kWaitingForTheLog, SIGTERM},
      {"SIGINT while the log is waited for", Place::kWaitingForTheLog, SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    RunOptions options;
    ASSERT_NO_FATAL_FAILURE(JobOfTheExample(directory, c.place, options));
    TerminalHarness h(options);
    pid_t job = 0;
    ASSERT_NO_FATAL_FAILURE(ShownAtThePlace(h, directory, c.place, job));
    if (c.place == Place::kAtThePrompt) {
      ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForKeyboard(job); })) << Diagnosis(h);
    } else {
      ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForFile(job); })) << Diagnosis(h);
    }
    ASSERT_TRUE(h.StillRunning());

    h.SendKeys(keys::kCtrlZ);
    ASSERT_TRUE(WaitUntil(h, [&] { return e2e::ProcessState(job) == 'T'; }))
        << "state " << e2e::ProcessState(job) << Diagnosis(h);
    ASSERT_TRUE(WaitUntil(h, [&] { return e2e::TerminalProblems(h, h.CurrentModes()).empty(); }))
        << "while stopped: " << e2e::TerminalProblems(h, h.CurrentModes());
    ASSERT_EQ(kill(job, c.signalNumber), 0);
    ASSERT_TRUE(WaitUntil(h, [&] { return SignalPending(job, c.signalNumber); })) << "the signal is not pending";
    const std::size_t outputWhileStopped = h.RawOutput().size();
    h.DrainFor(Milliseconds(200));
    EXPECT_EQ(e2e::ProcessState(job), 'T') << "a signal that ends the run woke it while stopped";
    EXPECT_EQ(h.RawOutput().size(), outputWhileStopped) << "a stopped program wrote";

    h.SendSignal(SIGCONT);  // fg, and no key after it
    const ExitResult result = h.WaitForExit(Milliseconds(5000));
    if (c.signalNumber == SIGINT) {
      EXPECT_TRUE(EndedByTheInterruptKey(h, result));
    } else {
      EXPECT_TRUE(EndedBy(result, SIGTERM)) << Diagnosis(h);
    }
    if (!result.ended) continue;  // the run still holds the terminal: nothing to look at
    ExpectTerminalAsFound(h);
  }
}

}  // namespace

// The real program under faults from outside: ending signals and the interrupt key while
// the screen is traced and at the prompt, a stop on Ctrl-Z and the continue after it,
// windows of other sizes, a standard output that is closed or a broken pipe, a log that
// cannot be read, and a run that must leave its directory as it found it. Every run
// happens in a fresh scratch directory, and after every run the terminal must be as it
// was found and the program's output must hold only the console's own sequences.
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "harness/e2e_support.h"
#include "harness/fault_checks.h"
#include "harness/job_shell.h"
#include "harness/terminal_harness.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using e2e::AtThePrompt;
using e2e::CursorPosition;
using e2e::ExampleRun;
using e2e::ExitResult;
using e2e::ExpectTerminalAsFound;
using e2e::kAfterPrompt;
using e2e::kPrompt;
using e2e::kPromptRow;
using e2e::Milliseconds;
using e2e::RunOptions;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;

constexpr const char* kScribble = "\x1b[2J";  // fed to the emulator: a redraw must undo it

// `condition` polled every few milliseconds while the output is drained (for states
// that no output announces, such as a stopped process).
bool WaitUntil(TerminalHarness& h, const std::function<bool()>& condition, Milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    h.DrainFor(Milliseconds(10));
  }
  return true;
}

// Part of the outer frame is on the screen and the run has not reached its prompt.
::testing::AssertionResult WhileTheFrameIsTraced(TerminalHarness& h) {
  if (!h.WaitForScreenContaining("═"))
    return ::testing::AssertionFailure() << "no frame is traced" << e2e::Diagnosis(h);
  if (h.ScreenText().find(kPrompt) != std::string::npos || !h.StillRunning())
    return ::testing::AssertionFailure() << "the tracing is over already" << e2e::Diagnosis(h);
  return ::testing::AssertionSuccess();
}

// The first 80x25 cells: characters, then foreground, background and blink letters.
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

// Every cell outside the first `columns` x `rows` is blank in the default colours.
bool BlankOutside(const TerminalHarness& h, int columns, int rows) {
  for (int row = 1; row <= h.Rows(); ++row)
    for (int column = 1; column <= h.Columns(); ++column) {
      if (row <= rows && column <= columns) continue;
      e2e::ScreenCell cell = h.Cell(column, row);
      if (cell.character != U' ' || cell.foreground != -1 || cell.background != -1) return false;
    }
  return true;
}

// ---- Signals ----

// A request to end, while the frame is traced or at the prompt, ends the run by that very
// signal (as a shell expects) with the terminal given back first.
TEST(FaultSignals, EndingSignalsEndTheRunByThatSignalWhileTracingAndAtThePrompt) {
  for (bool atThePrompt : {false, true})
    for (int signalNumber : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(strsignal(signalNumber)) + (atThePrompt ? " at the prompt" : " while tracing"));
      ScratchDirectory directory;
      TerminalHarness h(ExampleRun(directory));
      if (atThePrompt)
        ASSERT_TRUE(AtThePrompt(h));
      else
        ASSERT_TRUE(WhileTheFrameIsTraced(h));
      h.SendSignal(signalNumber);
      ExitResult result = h.WaitForExit();
      ASSERT_TRUE(result.ended) << e2e::Diagnosis(h);
      EXPECT_FALSE(result.exited) << result.Describe();
      EXPECT_EQ(result.signal, signalNumber) << result.Describe();
      ExpectTerminalAsFound(h);
    }
}

TEST(FaultSignals, CtrlCWhileTracingShowsCaretCAndEndsWithStatus255) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory));
  ASSERT_TRUE(WhileTheFrameIsTraced(h));
  h.SendKeys(keys::kCtrlC);
  ExitResult result = h.WaitForExit();
  EXPECT_TRUE(result.exited) << result.Describe();
  EXPECT_EQ(result.status, 255) << result.Describe();
  EXPECT_NE(h.ScreenText().find("^C"), std::string::npos) << e2e::Diagnosis(h);
  EXPECT_EQ(h.ScreenText().find(kPrompt), std::string::npos) << e2e::Diagnosis(h);
  ExpectTerminalAsFound(h);
}

// Under a job-control shell Ctrl-Z really stops the program: the terminal is given back
// while it is stopped, and on `fg` the modes are taken again, the whole screen is drawn
// again from the program's own picture (over what was scribbled meanwhile) and the wait
// for Enter goes on.
TEST(FaultSignals, CtrlZAtThePromptStopsAndTheContinueRedrawsTheScreen) {
  ScratchDirectory directory;
  const std::string pidFile = (directory.Path() / "job.pid").string();
  TerminalHarness h(e2e::UnderJobShell(ExampleRun(directory), pidFile));
  ASSERT_TRUE(AtThePrompt(h));
  const pid_t job = e2e::ReadJobPid(pidFile);
  ASSERT_GT(job, 0);
  const std::string picture = Picture(h);
  const e2e::TerminalModes running = h.CurrentModes();
  ASSERT_FALSE(running.SameAs(h.ModesBefore())) << "the keyboard should be raw at the prompt";

  h.SendKeys(keys::kCtrlZ);
  ASSERT_TRUE(WaitUntil(h, [&] { return e2e::ProcessState(job) == 'T'; }, Milliseconds(10000)))
      << "state " << e2e::ProcessState(job) << e2e::Diagnosis(h);
  // What the program wrote just before it stopped (giving the terminal back) may still
  // be on its way through the pty: take it in before counting.
  h.DrainFor(Milliseconds(200));
  EXPECT_EQ(e2e::TerminalProblems(h, h.CurrentModes()), "") << "while stopped";
  h.FeedEmulator(kScribble);
  const std::size_t outputWhileStopped = h.RawOutput().size();
  h.DrainFor(Milliseconds(200));
  EXPECT_EQ(e2e::ProcessState(job), 'T');
  EXPECT_EQ(h.RawOutput().size(), outputWhileStopped) << "a stopped program wrote";
  ASSERT_EQ(h.RowText(kPromptRow).find(kPrompt), std::string::npos);

  h.SendSignal(SIGCONT);  // to the shell, which gives the terminal to the job and continues it
  EXPECT_TRUE(h.WaitFor([&](const TerminalHarness& t) { return Picture(t) == picture; })) << e2e::Diagnosis(h);
  EXPECT_EQ(h.Cursor(), (CursorPosition{kAfterPrompt, kPromptRow}));
  EXPECT_TRUE(h.CurrentModes().SameAs(running)) << h.CurrentModes().Describe();
  EXPECT_NE(e2e::ProcessState(job), 'T');

  h.SendKeys("ok");
  EXPECT_TRUE(h.WaitForText(kAfterPrompt, kPromptRow, "ok")) << e2e::Diagnosis(h);
  h.SendKeys(keys::kEnter);
  ExitResult result = h.WaitForExit();
  EXPECT_TRUE(result.exited) << result.Describe();
  EXPECT_EQ(result.status, 0) << result.Describe();
  ExpectTerminalAsFound(h);
}

// ---- Window sizes ----

// A new window size at the prompt draws the whole screen again: in a larger window at its
// top left with the rest blank, then at the old size again.
TEST(FaultWindow, AResizeAtThePromptRedrawsTheScreen) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory));
  ASSERT_TRUE(AtThePrompt(h));
  const std::string picture = Picture(h);
  auto redrawn = [&picture](const TerminalHarness& t) { return Picture(t) == picture && BlankOutside(t, 80, 25); };

  h.FeedEmulator(kScribble);
  h.Resize(30, 100);
  EXPECT_TRUE(h.WaitFor(redrawn)) << e2e::Diagnosis(h);
  h.FeedEmulator(kScribble);
  h.Resize(25, 80);
  EXPECT_TRUE(h.WaitFor(redrawn)) << e2e::Diagnosis(h);
  EXPECT_EQ(h.Cursor(), (CursorPosition{kAfterPrompt, kPromptRow}));

  h.SendKeys(keys::kEnter);
  EXPECT_EQ(h.WaitForExit().status, 0);
  ExpectTerminalAsFound(h);
}

// A terminal larger than 80x25 from the start: the screen at its top left, the rest of
// the window blank, and a normal end.
TEST(FaultWindow, ALargerTerminalShowsTheScreenAtItsTopLeft) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory, 30, 100));
  ASSERT_TRUE(AtThePrompt(h));
  EXPECT_EQ(h.RowText(1, 1, 2), "╔═");
  EXPECT_EQ(h.RowText(1, 79, 80), "═╗");
  EXPECT_EQ(h.RowText(25, 1, 2), "╚═");
  EXPECT_EQ(h.RowText(25, 79, 80), "═╝");
  EXPECT_NE(h.RowText(3).find("ZENTIK VIVAX"), std::string::npos) << e2e::Diagnosis(h);
  EXPECT_TRUE(BlankOutside(h, 80, 25)) << e2e::Diagnosis(h);
  EXPECT_EQ(h.Cursor(), (CursorPosition{kAfterPrompt, kPromptRow}));
  h.SendKeys(keys::kEnter);
  ExitResult result = h.WaitForExit();
  EXPECT_EQ(result.status, 0) << result.Describe();
  EXPECT_EQ(h.ScreenText(), std::string(30, '\n'));
  ExpectTerminalAsFound(h);
}

// A terminal smaller than 80x25: the screen is clipped to its top left; nothing that lies
// beyond the window wraps into it or scrolls it, and the run ends normally.
TEST(FaultWindow, ASmallerTerminalIsClippedWithoutWrapping) {
  ScratchDirectory directory;
  TerminalHarness h(ExampleRun(directory, 20, 60));
  // The prompt is off the window; the results on row 16 are the last thing to see.
  ASSERT_TRUE(h.WaitForText(5, 16, "Nombre de lignes lues: ")) << e2e::Diagnosis(h);
  h.DrainFor(Milliseconds(300));
  ASSERT_TRUE(h.StillRunning()) << e2e::Diagnosis(h);
  EXPECT_EQ(h.RowText(1), "╔" + [] {
    std::string line;
    for (int k = 0; k < 59; ++k) line += "═";
    return line;
  }());
  for (int row = 2; row <= 20; ++row) EXPECT_EQ(h.RowText(row, 1, 1), "║") << "row " << row << e2e::Diagnosis(h);
  EXPECT_NE(h.RowText(3).find("ZENTIK VIVAX"), std::string::npos) << e2e::Diagnosis(h);
  EXPECT_EQ(h.RowText(16, 3, 5), "│ N") << e2e::Diagnosis(h);
  EXPECT_LE(h.Cursor().column, 60);
  EXPECT_LE(h.Cursor().row, 20);

  h.SendKeys(keys::kEnter);
  ExitResult result = h.WaitForExit();
  EXPECT_EQ(result.status, 0) << result.Describe();
  // The blank screen, and on it the report of the size seen and the size needed.
  EXPECT_EQ(e2e::TextFrom(h, 1), e2e::CutScreenReport(60, 20)) << e2e::Diagnosis(h);
  ExpectTerminalAsFound(h);
}

// On an 80x25 terminal, or a larger one, nothing is said about its size.
TEST(FaultWindow, NoReportOnATerminalOfTheScreensSizeOrLarger) {
  for (auto [rows, columns] : {std::pair{25, 80}, std::pair{40, 132}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    ScratchDirectory directory;
    TerminalHarness h(ExampleRun(directory, rows, columns));
    ASSERT_TRUE(e2e::AtThePrompt(h));
    h.SendKeys(keys::kEnter);
    EXPECT_EQ(h.WaitForExit().status, 0);
    EXPECT_EQ(e2e::TextFrom(h, 1), "") << e2e::Diagnosis(h);
  }
}

// ---- Standard output ----

// A closed standard output, or a pipe nobody reads, is a failure of its own: status 2 and
// a report on standard error (here the terminal), with the keyboard given back.
TEST(FaultOutput, AClosedOutputOrABrokenPipeEndsWithStatus2AndAReport) {
  struct Case {
    const char* name;
    bool brokenPipe;
    const char* reason;
  };
  const Case cases[] = {{"closed", false, "Bad file descriptor"}, {"broken pipe", true, "Broken pipe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    RunOptions options = ExampleRun(directory);
    int pipeEnds[2] = {-1, -1};
    std::string redirection = ">&-";
    if (c.brokenPipe) {
      ASSERT_EQ(pipe(pipeEnds), 0);
      close(pipeEnds[0]);  // the reader is gone before the program writes
      ASSERT_LT(pipeEnds[1], 10);
      redirection = ">&" + std::to_string(pipeEnds[1]) + " " + std::to_string(pipeEnds[1]) + ">&-";
    }
    options.arguments = {"-c", "exec \"$0\" " + redirection, options.program};
    options.program = "/bin/sh";
    TerminalHarness h(options);
    if (c.brokenPipe) close(pipeEnds[1]);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited) << result.Describe();
    EXPECT_EQ(result.status, 2) << result.Describe();
    const std::string report = std::string("zentik : écriture sur « la sortie standard » impossible : ") + c.reason;
    EXPECT_NE(h.RawOutput().find(report), std::string::npos) << e2e::Diagnosis(h);
    ExpectTerminalAsFound(h);
  }
}

// ---- Files that cannot be read ----

// A directory where the log should be cannot be opened: the program's own message.
TEST(FaultFiles, ADirectoryInPlaceOfTheLogCannotBeOpened) {
  ScratchDirectory directory;
  RunOptions options = ExampleRun(directory);
  fs::remove(directory.Path() / "QMODEM.LOG");
  fs::create_directory(directory.Path() / "QMODEM.LOG");
  TerminalHarness h(options);
  EXPECT_TRUE(h.WaitForText(1, 1, "Impossible d'ouvrir C:QMODEM.LOG. Programme aborté !")) << e2e::Diagnosis(h);
  ExitResult result = h.WaitForExit();
  EXPECT_TRUE(result.exited) << result.Describe();
  EXPECT_EQ(result.status, 1) << result.Describe();
  EXPECT_EQ(h.RowText(1), "Impossible d'ouvrir C:QMODEM.LOG. Programme aborté !" + std::string(28, ' '));
  const std::string here = fs::canonical(directory.Path()).string();
  EXPECT_EQ(e2e::TextFrom(h, 2), "zentik : « C:QMODEM.LOG » a été cherché tel quel dans " + here +
                                     ", puis comme « QMODEM.LOG » dans " + here +
                                     ", sans distinguer majuscules et minuscules")
      << e2e::Diagnosis(h);
  ExpectTerminalAsFound(h);
}

// A log that is not there: the message names the path as written, and once the terminal
// is given back one line on standard error says where on Linux it was looked for, and
// whether zentik.cfg gave a longer path than the 40 characters kept.
TEST(FaultFiles, ALogNotFoundIsReportedWithThePathsLookedFor) {
  const std::string longPath = "C:\\QMODEM\\" + std::string(40, 'L') + ".LOG";
  struct Case {
    std::string configured;
    std::string shown;
    std::string report;
  } cases[] = {
      {"C:\\QMODEM\\QMODEM.LOG", "C:\\QMODEM\\QMODEM.LOG",
       "zentik : « C:\\QMODEM\\QMODEM.LOG » a été cherché tel quel dans @, puis comme « /QMODEM/QMODEM.LOG » à "
       "partir de la racine, sans distinguer majuscules et minuscules"},
      {longPath, longPath.substr(0, 40),
       "zentik : « " + longPath.substr(0, 40) + " » a été cherché tel quel dans @, puis comme « /QMODEM/" +
           std::string(30, 'L') + " » à partir de la racine, sans distinguer majuscules et minuscules ; zentik.cfg "
           "en donnait un chemin plus long, coupé à ses 40 premiers caractères"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured);
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    std::string config = e2e::ReadBytes(e2e::kExamplesDir / "zentik.cfg");
    config.replace(config.find("C:QMODEM.LOG"), 12, c.configured);
    directory.WriteFile("zentik.cfg", config);
    TerminalHarness h(e2e::ZentikIn(directory));
    ExitResult result = h.WaitForExit();
    EXPECT_EQ(result.status, 1) << result.Describe();
    std::string row1 = h.RowText(1);
    EXPECT_EQ(row1.erase(row1.find_last_not_of(' ') + 1), "Impossible d'ouvrir " + c.shown + ". Programme aborté !");
    std::string report = c.report;
    const std::string here = fs::canonical(directory.Path()).string();
    report.replace(report.find('@'), 1, here);
    // Below the message (a message of 80 characters leaves a blank row after it).
    std::string below = e2e::TextFrom(h, 2);
    EXPECT_EQ(below.erase(0, below.find_first_not_of(' ')), report) << e2e::Diagnosis(h);
    e2e::ExpectTerminalGivenBack(h);
  }
}

// A real read error (EIO): a file that opens but whose first read fails. A process's own
// /proc/self/mem is such a file, its first page being unmapped; each file is made a link
// to it. The run ends at once with status 2 and a report naming the file.
TEST(FaultFiles, AReadErrorEndsWithStatus2AndAReport) {
  struct Case {
    const char* linkName;
    const char* shownName;
  };
  const Case cases[] = {{"QMODEM.LOG", "C:QMODEM.LOG"}, {"zentik.cfg", "zentik.cfg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linkName);
    ScratchDirectory directory;
    RunOptions options = ExampleRun(directory);
    fs::remove(directory.Path() / c.linkName);
    fs::create_symlink("/proc/self/mem", directory.Path() / c.linkName);
    TerminalHarness h(options);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited) << result.Describe();
    EXPECT_EQ(result.status, 2) << result.Describe() << e2e::Diagnosis(h);
    const std::string report =
        std::string("zentik : lecture de « ") + c.shownName + " » impossible : " + std::strerror(EIO);
    EXPECT_NE(h.RawOutput().find(report), std::string::npos) << e2e::Diagnosis(h);
    ExpectTerminalAsFound(h);
  }
}

// ---- Nothing is written ----

// Each entry of a directory (recursively) with its kind, size, content, modification and
// change times.
std::map<std::string, std::string> DirectoryState(const fs::path& root) {
  std::map<std::string, std::string> state;
  auto stamp = [](const fs::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return std::string("lstat failed");
    return std::to_string(status.st_mode) + " " + std::to_string(status.st_size) + " " +
           std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) + " " +
           std::to_string(status.st_ctim.tv_sec) + "." + std::to_string(status.st_ctim.tv_nsec);
  };
  state["."] = stamp(root);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    std::string description = stamp(entry.path());
    if (entry.is_regular_file()) description += " " + e2e::ReadBytes(entry.path());
    state[fs::relative(entry.path(), root).string()] = description;
  }
  return state;
}

TEST(FaultFiles, ARunWritesNothingInItsDirectory) {
  ScratchDirectory directory;
  RunOptions options = ExampleRun(directory);
  const std::map<std::string, std::string> before = DirectoryState(directory.Path());
  ASSERT_EQ(before.size(), 3u);  // the directory, zentik.cfg and QMODEM.LOG
  TerminalHarness h(options);
  ASSERT_TRUE(AtThePrompt(h));
  h.SendKeys(keys::kEnter);
  EXPECT_EQ(h.WaitForExit().status, 0);
  EXPECT_EQ(DirectoryState(directory.Path()), before);
  ExpectTerminalAsFound(h);
}

}  // namespace

// Signals to the real program where a careless wait would miss them, and outputs that a
// reopened descriptor would lose: input always ready at the prompt (/dev/zero, a stream
// of keys without Enter); a CSV run into a pipe nobody reads, as another user or without
// /proc; every output into a FIFO nobody reads, what it held going out to the end of a
// line, and into one read slowly (about 100 KB a second), what arrives ending on a line
// too; the last writes of a run that ended another way stuck in one; a terminal stopped
// by Ctrl-S while the frame is traced; standard output a pseudo-terminal's master; and a
// time zone that names a FIFO, read before the signals are caught. Each ending is held
// to half a second from the signal (beside a slow reader or none, to a few seconds), and
// the terminal's modes must be as the run found them. Waits are on the screen, on the
// bytes read or on the system call the child sits in, never on a fixed sleep.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "harness/captured_run.h"
#include "harness/e2e_support.h"
#include "harness/fault_checks.h"
#include "harness/scratch_directory.h"
#include "harness/terminal_harness.h"

extern char** environ;

namespace {

using e2e::Diagnosis;
using e2e::EndedBy;
using e2e::EndedByTheInterruptKey;
using e2e::WhileTheFrameIsTraced;
using e2e::ExitResult;
using e2e::ExpectTerminalAsFound;
using e2e::Milliseconds;
using e2e::RunOptions;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;
using Clock = std::chrono::steady_clock;

// How soon after its signal a run must be over: the hurried last writes wait a quarter
// of a second at most, the rest is slack for a busy machine.
constexpr Milliseconds kEndsWithin{500};
// Long enough for WaitForExit to report a run that overstays kEndsWithin.
constexpr Milliseconds kEndDeadline{3000};

// How a run ended after a signal or a key, and how long after it.
struct TimedEnd {
  ExitResult result;
  Milliseconds took{0};
};

// `act` (a signal sent, a key typed), then the wait for the end, timed from just before.
TimedEnd EndAfter(TerminalHarness& h, const std::function<void()>& act) {
  const Clock::time_point sent = Clock::now();
  act();
  TimedEnd end;
  end.result = h.WaitForExit(kEndDeadline);
  end.took = std::chrono::duration_cast<Milliseconds>(Clock::now() - sent);
  return end;
}

// The process is the zentik binary itself, not a shell or a tool that was to exec it.
bool IsZentik(pid_t pid) {
  struct stat running {};
  struct stat binary {};
  return stat(("/proc/" + std::to_string(pid) + "/exe").c_str(), &running) == 0 &&
         stat(e2e::kZentikBinary, &binary) == 0 && running.st_dev == binary.st_dev && running.st_ino == binary.st_ino;
}

// The process waits for an output to take more: in the wait beside the signals, or
// inside a write() that blocks, where only the blocking guard's tick reaches it.
bool StuckOnItsOutput(pid_t pid) { return e2e::WaitingToWrite(pid) || e2e::WaitingSyscall(pid) == SYS_write; }

// A log of `calls` charged calls, whose CSV rows are far more than a pipe holds.
std::string LogOfManyCalls(int calls) {
  std::string log;
  for (int call = 0; call < calls; ++call)
    log += "09:15:00  03/03/92  Connected With 2400\r\n09:15:00  03/03/92  Number dialed   : 45678912\r\n"
           "09:29:10  03/03/92  Elapsed Online 00:14:10\r\n";
  return log;
}

// `condition` (about the child's process) looked at every few milliseconds while the
// output is drained, for states that no output announces.
bool WaitUntil(TerminalHarness& h, const std::function<bool()>& condition,
               Milliseconds deadline = e2e::kDefaultDeadline) {
  const Clock::time_point end = Clock::now() + deadline;
  while (!condition()) {
    if (Clock::now() >= end || !h.StillRunning()) return false;
    h.DrainFor(Milliseconds(5));
  }
  return true;
}

// ---- Ready input at the prompt ----

// A FIFO that a thread of the test keeps full of 'x' (a key, never Enter) until the end:
// the keyboard of a program whose input is `yes x | tr -d '\n'`. The test's own end is
// opened for reading and writing, so that the program's opening of it never waits.
class KeyStream {
 public:
  explicit KeyStream(std::filesystem::path path) : path_(std::move(path)) {
    if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path_.string());
    fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("open " + path_.string());
  }
  ~KeyStream() {
    stop_ = true;
    if (writer_.joinable()) writer_.join();
    close(fd_);
  }
  KeyStream(const KeyStream&) = delete;
  KeyStream& operator=(const KeyStream&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Starts the writer once the prompt is seen: after the harness's fork, so that no thread
  // runs while the test forks, and before any key, since each one is shown after the
  // prompt and the 113th, at the end of row 25, scrolls the prompt up to row 23.
  void Start() {
    writer_ = std::thread([this] {
      const std::string keys(4096, 'x');
      while (!stop_) {
        // A full FIFO is waited for, a little at a time, to notice the end.
        pollfd room{fd_, POLLOUT, 0};
        if (poll(&room, 1, 10) > 0) {
          const ssize_t ignored = write(fd_, keys.data(), keys.size());
          (void)ignored;
        }
      }
    });
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

enum class ReadyInput { kDevZero, kKeysWithoutEnter };

// At the prompt with standard input always readable, the keyboard wait finds a byte
// every time it looks; the signals must be found all the same. Each ending signal ends
// the run by that signal, SIGINT as the interrupt key does (status 255, "^C"), within
// half a second, the terminal as it was found.
TEST(SignalFaultsEndToEnd, ReadyInputNeverHidesASignalAtThePrompt) {
  struct Case {
    const char* name;
    ReadyInput input;
    int signalNumber;
  };
  const Case cases[] = {
      {"SIGTERM, input /dev/zero", ReadyInput::kDevZero, SIGTERM},
      {"SIGINT, input /dev/zero", ReadyInput::kDevZero, SIGINT},
      {"SIGHUP, input /dev/zero", ReadyInput::kDevZero, SIGHUP},
      {"SIGTERM, input keys without Enter", ReadyInput::kKeysWithoutEnter, SIGTERM},
      {"SIGINT, input keys without Enter", ReadyInput::kKeysWithoutEnter, SIGINT},
      {"SIGHUP, input keys without Enter", ReadyInput::kKeysWithoutEnter, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    RunOptions options = e2e::ExampleRun(directory);
    std::optional<KeyStream> keys;
    if (c.input == ReadyInput::kDevZero) {
      options.standardInputPath = "/dev/zero";
    } else {
      keys.emplace(directory.Path() / "keys");
      options.standardInputPath = keys->Path().string();
    }
    TerminalHarness h(options);
    ASSERT_TRUE(h.WaitForText(e2e::kPromptColumn, e2e::kPromptRow, e2e::kPrompt)) << Diagnosis(h);
    if (keys) keys->Start();
    // The prompt goes on reading the input that is always there.
    const long long atThePrompt = e2e::BytesRead(h.Pid());
    ASSERT_TRUE(WaitUntil(h, [&] { return e2e::BytesRead(h.Pid()) > atThePrompt + (64 << 10); }))
        << "read " << e2e::BytesRead(h.Pid()) - atThePrompt << " bytes at the prompt" << Diagnosis(h);
    const TimedEnd end = EndAfter(h, [&] { h.SendSignal(c.signalNumber); });
    if (c.signalNumber == SIGINT) {
      EXPECT_TRUE(EndedByTheInterruptKey(h, end.result));
    } else {
      EXPECT_TRUE(EndedBy(end.result, c.signalNumber));
    }
    EXPECT_LT(end.took, kEndsWithin);
    if (!end.result.ended) continue;  // the run still holds the terminal: nothing to look at
    ExpectTerminalAsFound(h);
  }
}

// ---- A CSV run stuck on a pipe, where a reopened output cannot be had ----

enum class Confinement { kAnotherUser, kNoProc, kAnotherUserWithoutProc };

// The shell line that starts `zentik --csv >out` so confined; "$0" is the binary.
std::string ConfinedCsvRun(Confinement confinement) {
  const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  // An empty tmpfs over /proc, then a check that no /proc/self is left to reopen through.
  const std::string hideProc = "mount -t tmpfs none /proc && test ! -e /proc/self && ";
  switch (confinement) {
    case Confinement::kAnotherUser:
      return "exec " + asNobody + "\"$0\" --csv >out";
    case Confinement::kNoProc:
      return hideProc + "exec \"$0\" --csv >out";
    case Confinement::kAnotherUserWithoutProc:
      return hideProc + "exec " + asNobody + "\"$0\" --csv >out";
  }
  return "";
}

constexpr const char* kUnshare = "/usr/bin/unshare";

// A sanitizer build cannot run without /proc: AddressSanitizer reads the stack's bounds
// from /proc/self/maps (without them it reports errors that are none) and
// LeakSanitizer its threads from /proc/self/task.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif

bool NeedsProcHidden(Confinement confinement) { return confinement != Confinement::kAnotherUser; }
bool NeedsAnotherUser(Confinement confinement) { return confinement != Confinement::kNoProc; }

// A descriptor closed when the case ends, however it ends.
struct Descriptor {
  explicit Descriptor(int descriptor) : fd(descriptor) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd;
};

// Whether `program` with `arguments` runs to a status 0 here (a probe of what the system
// allows: a tool installed, a namespace permitted).
bool Runs(const std::string& program, const std::vector<std::string>& arguments) {
  const e2e::CapturedRun run = e2e::RunCaptured(program, arguments, "/", "/dev/null", Milliseconds(10000));
  return run.ended && run.exited && run.status == 0;
}

// Makes `path` a FIFO already full of 'x', and gives its reader, opened without blocking
// (-1 when it cannot be made): the output of a run whose reader takes nothing.
int FullFifo(const std::filesystem::path& path) {
  if (mkfifo(path.c_str(), 0600) != 0) return -1;
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int filler = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader < 0 || filler < 0) return -1;
  const std::string page(4096, 'x');
  while (write(filler, page.data(), page.size()) > 0) {
  }
  close(filler);
  return reader;
}

// Bytes waiting in the pipe or FIFO of `fd`, -1 when they cannot be told.
int BytesInPipe(int fd) {
  int count = 0;
  return ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

// A run that cannot reopen its output (another user, who may not open the pipe through
// /proc; or no /proc at all) writes on the descriptor it was given; with the pipe full
// and its reader taking nothing, the write waits beside the signals, and SIGTERM ends it
// by SIGTERM within half a second. When the reader has taken one page, the wait says the
// pipe has room and the run writes whole lines into it, then waits again beside the
// signals. The terminal, stderr only, is left alone.
TEST(SignalFaultsEndToEnd, AStuckCsvRunEndsOnSigtermAsAnotherUserOrWithoutProc) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: another user through setpriv, a mount namespace through unshare";
  struct Case {
    const char* name;
    Confinement confinement;
    bool readerTakesAPage;  // once the run waits, so that its next write blocks inside write()
  };
  const Case cases[] = {
      {"as user 65534", Confinement::kAnotherUser, false},
      {"in a mount namespace without /proc", Confinement::kNoProc, false},
      {"as user 65534 in a mount namespace without /proc", Confinement::kAnotherUserWithoutProc, false},
      {"as user 65534, a page taken", Confinement::kAnotherUser, true},
      {"in a mount namespace without /proc, a page taken", Confinement::kNoProc, true},
  };
  const bool setprivWorks = Runs("/bin/sh", {"-c", "setpriv --reuid=65534 --regid=65534 --clear-groups true"});
  const bool unshareWorks =
      Runs(kUnshare, {"--mount", "--propagation", "private", "/bin/sh", "-c", "mount -t tmpfs none /proc"});
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (NeedsAnotherUser(c.confinement) && !setprivWorks) {
      skipped += std::string(c.name) + ": setpriv is missing or cannot change the user; ";
      continue;
    }
    if (NeedsProcHidden(c.confinement) && kSanitizedBuild) {
      skipped += std::string(c.name) + ": a sanitizer build needs /proc; ";
      continue;
    }
    if (NeedsProcHidden(c.confinement) && !unshareWorks) {
      skipped += std::string(c.name) + ": " + kUnshare + " is missing or a mount namespace is not allowed here; ";
      continue;
    }
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    directory.WriteFile("QMODEM.LOG", LogOfManyCalls(4000));
    // Readable by the other user, who runs in this directory.
    namespace fs = std::filesystem;
    fs::permissions(directory.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
    for (const char* name : {"zentik.cfg", "QMODEM.LOG"})
      fs::permissions(directory.Path() / name,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    // `out`: a FIFO already full, whose reader is held and never reads.
    const Descriptor reader(FullFifo(directory.Path() / "out"));
    ASSERT_GE(reader.fd, 0);

    RunOptions options = e2e::ZentikIn(directory);
    const std::string script = ConfinedCsvRun(c.confinement);
    if (NeedsProcHidden(c.confinement)) {
      // unshare execs its command in the same process, as sh execs zentik.
      options.arguments = {"--mount", "--propagation", "private", "/bin/sh", "-c", script, options.program};
      options.program = kUnshare;
    } else {
      options.arguments = {"-c", script, options.program};
      options.program = "/bin/sh";
    }
    TerminalHarness h(options);
    ASSERT_TRUE(h.WaitWithoutReading([&] { return StuckOnItsOutput(h.Pid()); })) << Diagnosis(h);
    ASSERT_TRUE(IsZentik(h.Pid())) << "the signal would go to another program";
    if (c.readerTakesAPage) {
      const int full = BytesInPipe(reader.fd);
      char taken[4096];
      ASSERT_EQ(read(reader.fd, taken, sizeof taken), static_cast<ssize_t>(sizeof taken));
      // The run's write took the page's room again, with whole lines: it is back in its
      // wait, or in write().
      ASSERT_TRUE(h.WaitWithoutReading(
          [&] { return BytesInPipe(reader.fd) > full - 4096 && StuckOnItsOutput(h.Pid()); }))
          << BytesInPipe(reader.fd) << " of " << full << " bytes in the pipe" << Diagnosis(h);
    }
    if (NeedsAnotherUser(c.confinement)) {
      struct stat process {};
      ASSERT_EQ(stat(("/proc/" + std::to_string(h.Pid())).c_str(), &process), 0);
      EXPECT_EQ(process.st_uid, 65534u) << "the run is not another user's";
    }
    const TimedEnd end = EndAfter(h, [&] { h.SendSignal(SIGTERM); });
    EXPECT_TRUE(EndedBy(end.result, SIGTERM)) << Diagnosis(h);
    EXPECT_LT(end.took, kEndsWithin);
    if (!end.result.ended) continue;  // the run still holds the terminal: nothing to look at
    ExpectTerminalAsFound(h);
  }
  // Marked skipped when any case could not run, the others having passed or failed above.
  if (!skipped.empty()) GTEST_SKIP() << "not run: " << skipped;
}

// ---- What the outputs held when a signal ends the run ----

// Everything `fd` (a non-blocking reader) gives until its writers are gone, as fast as it
// comes; what is there after `deadline` is left.
std::string DrainUntilClosed(int fd, Milliseconds deadline) {
  std::string text;
  const Clock::time_point end = Clock::now() + deadline;
  char block[65536];
  while (Clock::now() < end) {
    const ssize_t count = read(fd, block, sizeof block);
    if (count == 0) break;
    if (count > 0) {
      text.append(block, static_cast<std::size_t>(count));
    } else {
      pollfd readable{fd, POLLIN, 0};
      poll(&readable, 1, 10);
    }
  }
  return text;
}

// Makes `path` an empty FIFO and gives its reader, opened without blocking (-1 when it
// cannot be made): the output of a run whose reader has not read yet.
int EmptyFifo(const std::filesystem::path& path) {
  if (mkfifo(path.c_str(), 0600) != 0) return -1;
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// The program run in `directory` with `arguments` (plain words) through a shell line,
// its standard output the FIFO `out` there.
RunOptions IntoOut(const ScratchDirectory& directory, const std::vector<std::string>& arguments) {
  RunOptions options = e2e::ZentikIn(directory);
  std::string command = "exec \"$0\"";
  for (const std::string& argument : arguments) command += " " + argument;
  options.arguments = {"-c", command + " >out", options.program};
  options.program = "/bin/sh";
  return options;
}

// One call of six minutes at 10:00 on `date` (DD/MM/YY) to `number`: one unit on a zonal
// number, whatever the tariff period.
std::string SixMinuteCall(const std::string& date, const std::string& number) {
  return "10:00:00  " + date + "  Connected With 2400\r\n10:00:00  " + date + "  Number dialed   : " + number +
         "\r\n10:06:00  " + date + "  Elapsed Online 00:06:00\r\n";
}

// Calls to `count` different numbers of 20 digits, the widest a number table shows.
std::string LogOfManyNumbers(int count) {
  std::string log;
  for (int call = 0; call < count; ++call) {
    char number[24];
    std::snprintf(number, sizeof number, "1%019d", call);
    log += SixMinuteCall("10/03/92", number);
  }
  return log;
}

// A call in every month from 01/2000 to 12/2080, and the example's configuration with
// that period: the month table's 972 rows, the most a period of two-digit years holds.
std::string LogOfEveryMonth() {
  std::string log;
  for (int year = 0; year <= 80; ++year)
    for (int month = 1; month <= 12; ++month) {
      char date[16];
      std::snprintf(date, sizeof date, "10/%02d/%02d", month, year);
      log += SixMinuteCall(date, "45678912");
    }
  return log;
}

std::string ConfigOfEveryMonth() {
  std::string config = e2e::ReadBytes(e2e::kExamplesDir / "zentik.cfg");
  const std::string period = "\r\n01/03/92\r\n31/05/92\r\n";
  const std::size_t at = config.find(period);
  if (at == std::string::npos) throw std::runtime_error("the example's period is not where it was");
  return config.replace(at, period.size(), "\r\n01/01/00\r\n31/12/80\r\n");
}

// The files of a case beside the example's (zentik.cfg, QMODEM.LOG, noms.txt; each
// empty: the example's, or none), and the whole output of `arguments` there, as a run
// without a signal writes it; that run must end well, and where `lineFeedAt` is not 0
// the output must have a line feed at that byte.
void RunWhole(const ScratchDirectory& directory, const std::string& config, const std::string& log,
              const std::string& names, const std::vector<std::string>& arguments, std::size_t lineFeedAt,
              std::string& whole) {
  e2e::CopyExample(directory);
  if (!config.empty()) directory.WriteFile("zentik.cfg", config);
  if (!log.empty()) directory.WriteFile("QMODEM.LOG", log);
  if (!names.empty()) directory.WriteFile("noms.txt", names);
  const e2e::CapturedRun complete = e2e::RunCaptured(e2e::kZentikBinary, arguments, directory.Path().string());
  ASSERT_TRUE(complete.ended && complete.exited && complete.status == 0) << e2e::Describe(complete);
  whole = complete.standardOutput;
  if (lineFeedAt != 0) {
    ASSERT_GT(whole.size(), lineFeedAt);
    ASSERT_EQ(whole[lineFeedAt], '\n') << "the fixture puts no line feed at byte " << lineFeedAt;
  }
}

// The first line where `written` leaves `whole`, for failure messages.
std::string WhereItLeaves(const std::string& written, const std::string& whole) {
  const std::vector<std::string> got = e2e::Lines(written);
  const std::vector<std::string> wanted = e2e::Lines(whole);
  for (std::size_t i = 0; i < got.size(); ++i)
    if (i >= wanted.size() || got[i] != wanted[i])
      return "line " + std::to_string(i + 1) + " is \"" + got[i] + "\", not \"" +
             (i < wanted.size() ? wanted[i] : std::string("(none)")) + "\"";
  return "the last line is \"" + (got.empty() ? std::string() : got.back()) + "\"";
}

// Calls of ten hours (100 units, 36,000 s) to `count` different numbers of 20 digits:
// rows of the numbers' table wider than those of six-minute calls.
std::string LogOfManyLongCalls(int count) {
  std::string log;
  for (int call = 0; call < count; ++call) {
    char number[24];
    std::snprintf(number, sizeof number, "1%019d", call);
    log += std::string("10:00:00  10/03/92  Connected With 2400\r\n10:00:00  10/03/92  Number dialed   : ") + number +
           "\r\n20:00:00  10/03/92  Elapsed Online 10:00:00\r\n";
  }
  return log;
}

constexpr std::size_t kNamedNumbers = 1024;  // the most names a file of names holds
constexpr std::size_t kLongestName = 59;     // what a line of 80 bytes leaves after 20 digits and a blank
constexpr std::size_t kShortestName = 14;    // "Serveur 0000 x"

// A file of names for the first numbers of LogOfManyLongCalls, number i named
// "Serveur <i> xx…x" in lengths[i] bytes.
std::string NamesFile(const std::vector<std::size_t>& lengths) {
  std::string names;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "1%019zu Serveur %04zu ", i, i);
    names += line + std::string(lengths[i] - (kShortestName - 1), 'x') + "\n";
  }
  return names;
}

// The file of names with which --par-numero --csv of LogOfManyLongCalls(6000) (the
// example's configuration) is over 256 KiB and has the line feed of one row at byte
// `offset`, counted from 0: kNamedNumbers names as long as a line allows, then the first
// ones shortened by as much as the first line feed at or past `offset` stands after it.
// The numbers cost the same and sort by their digits, so that the named rows come first
// and shortening one moves every row after it.
std::string NamesPuttingALineFeedAt(std::size_t offset) {
  ScratchDirectory directory;
  e2e::CopyExample(directory);
  directory.WriteFile("QMODEM.LOG", LogOfManyLongCalls(6000));
  std::vector<std::size_t> lengths(kNamedNumbers, kLongestName);
  directory.WriteFile("noms.txt", NamesFile(lengths));
  const e2e::CapturedRun run =
      e2e::RunCaptured(e2e::kZentikBinary, {"--par-numero", "--csv", "--noms", "noms.txt"}, directory.Path().string());
  const std::size_t feed = run.standardOutput.find('\n', offset);
  if (!run.ended || !run.exited || run.status != 0 || feed == std::string::npos)
    throw std::runtime_error("the numbers' CSV does not reach byte " + std::to_string(offset) + ": " +
                             e2e::Describe(run));
  std::size_t shift = feed - offset;
  for (std::size_t i = 0; shift > 0 && i < lengths.size(); ++i) {
    const std::size_t cut = std::min(shift, kLongestName - kShortestName);
    lengths[i] -= cut;
    shift -= cut;
  }
  return NamesFile(lengths);
}

// Byte 262,144 of an output, counted from 0: the first byte past the writer's 256 KiB. A
// row whose line feed is there has its text fill the writer exactly.
constexpr std::size_t kPastTheWriter = 256 * 1024;

// Every output written into a FIFO whose reader takes nothing: once the run waits for it
// to take more, SIGTERM ends the run by SIGTERM within half a second, and the reader,
// reading at once, gets in the run's last writes what it had formatted. What arrives is
// the output a run without a signal writes, from its start to the end of a line, never
// into one; an output the run had formatted whole (the program formats up to 256 KiB
// before it writes) arrives whole. An output small enough for the pipe finds the FIFO
// full already. One list run also has a page taken before the signal, so that it writes
// whole lines into that room and the rest of its block waits beside the signals. One
// table has a row whose text fills the writer's 256 KiB exactly, its line feed the first
// byte past them: the row and its line feed go to the writer as one piece, so that the
// block written before it ends on the row before.
TEST(SignalFaultsEndToEnd, WhatAnOutputHeldWhenASignalCameGoesOutToTheEndOfALine) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string config;  // empty: the example's
    std::string log;     // empty: the example's
    bool fullBefore;     // the FIFO full before the run: the output alone fits in it
    bool aPageTaken;
    bool formattedWhole;
    std::string names = "";     // noms.txt; empty: none
    std::size_t lineFeedAt = 0;  // non-zero: the whole output has a line feed at this byte (from 0)
  };
  const std::string manyCalls = LogOfManyCalls(20000);   // 1.2 MB of list
  const std::string manyNumbers = LogOfManyNumbers(6000);  // 4,096 rows and "autres numéros"
  const std::string everyMonth = LogOfEveryMonth();
  const std::string everyMonthConfig = ConfigOfEveryMonth();
  const std::string manyLongCalls = LogOfManyLongCalls(6000);
  const std::string namesFillingTheWriter = NamesPuttingALineFeedAt(kPastTheWriter);
  const Case cases[] = {
      {"--csv, the list far past the pipe", {"--csv"}, "", manyCalls, false, false, false},
      {"--csv, a page taken from the full FIFO", {"--csv"}, "", manyCalls, true, true, false},
      {"--par-numero, 310 KB of table", {"--par-numero"}, "", manyNumbers, false, false, false},
      {"--par-numero --csv, 170 KB", {"--par-numero", "--csv"}, "", manyNumbers, false, false, true},
      {"--par-mois, 972 months, 95 KB", {"--par-mois"}, everyMonthConfig, everyMonth, false, false, true},
      {"--par-mois --csv, 972 months, 27 KB", {"--par-mois", "--csv"}, everyMonthConfig, everyMonth, true, false,
       true},
      {"the text result, 25 rows", {}, "", "", true, false, true},
      {"--par-numero --csv with names, a line feed at byte 262,144",
       {"--par-numero", "--csv", "--noms", "noms.txt"}, "", manyLongCalls, false, false, false,
       namesFillingTheWriter, kPastTheWriter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    std::string whole;
    ASSERT_NO_FATAL_FAILURE(RunWhole(directory, c.config, c.log, c.names, c.arguments, c.lineFeedAt, whole));

    const std::filesystem::path out = directory.Path() / "out";
    const Descriptor reader(c.fullBefore ? FullFifo(out) : EmptyFifo(out));
    ASSERT_GE(reader.fd, 0);
    const int filler = BytesInPipe(reader.fd);
    ASSERT_GE(filler, 0);
    if (!c.fullBefore) {
      ASSERT_GT(whole.size(), static_cast<std::size_t>(fcntl(reader.fd, F_GETPIPE_SZ))) << "the output fits the pipe";
    }
    TerminalHarness h(IntoOut(directory, c.arguments));
    // In the wait beside the signals, where the guard has brought a write that blocked.
    ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingToWrite(h.Pid()); })) << Diagnosis(h);
    ASSERT_TRUE(IsZentik(h.Pid())) << "the signal would go to another program";
    std::string arrived;
    if (c.aPageTaken) {
      // The run writes a page of its block, and once the guard has cut that write short,
      // waits beside the signals for the rest to be taken.
      arrived.resize(4096);
      ASSERT_EQ(read(reader.fd, arrived.data(), arrived.size()), static_cast<ssize_t>(arrived.size()));
      ASSERT_TRUE(h.WaitWithoutReading(
          [&] { return BytesInPipe(reader.fd) > filler - 4096 && e2e::WaitingToWrite(h.Pid()); }))
          << Diagnosis(h);
    }

    const Clock::time_point sent = Clock::now();
    h.SendSignal(SIGTERM);
    arrived += DrainUntilClosed(reader.fd, Milliseconds(3000));
    const ExitResult result = h.WaitForExit(kEndDeadline);
    EXPECT_TRUE(EndedBy(result, SIGTERM));
    EXPECT_LT(std::chrono::duration_cast<Milliseconds>(Clock::now() - sent), kEndsWithin);

    ASSERT_GE(arrived.size(), static_cast<std::size_t>(filler));
    ASSERT_EQ(arrived.find_first_not_of('x'), static_cast<std::size_t>(filler)) << "the FIFO's filler was not first";
    const std::string written = arrived.substr(static_cast<std::size_t>(filler));
    EXPECT_TRUE(whole.starts_with(written)) << WhereItLeaves(written, whole);
    EXPECT_EQ(written.back(), '\n') << "the output ends inside a line, after " << written.size() << " bytes: "
                                    << WhereItLeaves(written, whole);
    if (c.formattedWhole) {
      EXPECT_EQ(written.size(), whole.size()) << "the output stops early: " << WhereItLeaves(written, whole);
    }
    if (c.lineFeedAt != 0) {
      // The block held when the row did not fit: every row before it.
      EXPECT_EQ(written.size(), whole.rfind('\n', c.lineFeedAt - 1) + 1) << WhereItLeaves(written, whole);
    }
  }
}

// ---- A reader at its own pace ----

// About 100 KB a second: a consumer slower than the run, as a modem line or a program
// busy with each line may be.
constexpr long long kSlowPace = 100'000;
constexpr std::size_t kSlowBlock = 1024;
// What a run with a slow reader or none is given to end after its signal: its hurried
// last writes wait a quarter of a second at most, the rest is slack for a busy machine.
constexpr Milliseconds kEndsBeside{5000};
// The report's line when the hurried last writes drop what the output did not take.
constexpr const char* kWritesDropped =
    "zentik : écriture sur « la sortie standard » abandonnée : son lecteur n'a pas tout lu dans les 250 ms que "
    "zentik lui laisse après un signal ; ce qu'il a reçu s'arrête à la fin d'une ligne";

// A thread that reads the FIFO of the non-blocking `fd` a block of kSlowBlock bytes at a
// time, waiting after each until its pace allows the next, until the FIFO's writers are
// gone. The test may hold it between two blocks, to look at the run while nothing is
// taken, and at the end have it take the rest as fast as it comes. Started once the run
// has the FIFO open (a FIFO without a writer reads as ended), after the harness's fork.
class SlowReader {
 public:
  explicit SlowReader(int fd) : fd_(fd), thread_([this] { Read(); }) {}
  ~SlowReader() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  SlowReader(const SlowReader&) = delete;
  SlowReader& operator=(const SlowReader&) = delete;

  std::size_t Taken() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_.size();
  }
  // Returns once the reader waits between two blocks (or has seen the end).
  void Hold() {
    std::unique_lock<std::mutex> lock(mutex_);
    holdAsked_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return holding_ || closed_; });
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      holdAsked_ = false;
    }
    changed_.notify_all();
  }
  // Everything read, once the rest is taken as fast as it comes until the writers are
  // gone, or `deadline` has passed.
  std::string Rest(Milliseconds deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    fast_ = true;
    holdAsked_ = false;
    changed_.notify_all();
    changed_.wait_for(lock, deadline, [this] { return closed_; });
    return text_;
  }

 private:
  void Read() {
    std::unique_lock<std::mutex> lock(mutex_);
    Clock::time_point next = Clock::now();
    std::vector<char> block(65536);
    while (!stop_) {
      if (holdAsked_) {
        holding_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !holdAsked_ || stop_; });
        holding_ = false;
        continue;
      }
      if (!fast_ && Clock::now() < next) {
        changed_.wait_until(lock, next);  // the pace's wait, cut short by a hold, a hurry or the end
        continue;
      }
      const std::size_t size = fast_ ? block.size() : kSlowBlock;
      lock.unlock();
      const ssize_t count = read(fd_, block.data(), size);
      const int error = errno;
      if (count < 0 && error == EAGAIN) {
        pollfd readable{fd_, POLLIN, 0};
        poll(&readable, 1, 10);
      }
      lock.lock();
      if (count == 0) break;
      if (count > 0) {
        text_.append(block.data(), static_cast<std::size_t>(count));
        next = Clock::now() + std::chrono::microseconds(count * 1'000'000LL / kSlowPace);
      }
    }
    closed_ = true;
    changed_.notify_all();
  }

  int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holdAsked_ = false;
  bool holding_ = false;
  bool fast_ = false;
  bool stop_ = false;
  bool closed_ = false;
  std::string text_;
  std::thread thread_;  // last: started once the rest is made
};

enum class Pace { kSlow, kNever };
enum class Ending { kSigterm, kSigint, kCtrlC };

const char* NameOf(Ending ending) {
  return ending == Ending::kSigterm ? "SIGTERM" : ending == Ending::kSigint ? "SIGINT" : "Ctrl-C";
}

// Every output into a FIFO whose reader takes about 100 KB a second, and the list into
// one nobody reads, a signal coming while the run still has to write: the reader gets a
// start of the output a run without a signal writes that ends after a line feed,
// whatever came into the pipe before the signal among it, and the run ends by SIGTERM,
// or as the interrupt key (status 255) for SIGINT and Ctrl-C, within a few seconds: its
// last writes are hurried, what they could not write is dropped whole. Where nobody
// reads, the report says why the rest was dropped. The signal is sent while the reader
// is held between two blocks and the run waits to write, with less written than its
// whole output (an output smaller than the pipe finds the FIFO full already); the
// reader then goes on at its pace.
TEST(SignalFaultsEndToEnd, ASlowReaderOrNoneGetsWholeLinesWhenASignalComes) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string config;  // empty: the example's
    std::string log;     // empty: the example's
    std::string names;   // noms.txt; empty: none
    bool fullBefore;     // the FIFO full before the run
    Pace pace;
    // With a slow reader, what it takes before the signal, the FIFO's filler among it:
    // less than the run could then have written beside it (a full FIFO lets in what was
    // taken, an empty one that and its 64 KiB).
    std::size_t takenBeforeSignal;
    std::vector<Ending> endings;
    std::size_t lineFeedAt = 0;  // non-zero: the whole output has a line feed at this byte (from 0)
  };
  const std::vector<Ending> both = {Ending::kSigterm, Ending::kSigint};
  const std::string manyCalls = LogOfManyCalls(20000);      // 1.2 MB of list
  const std::string manyNumbers = LogOfManyNumbers(6000);   // 310 KB of table, a page of 140 KB
  const std::string everyMonth = LogOfEveryMonth();         // 972 months, 81 years
  const std::string everyMonthConfig = ConfigOfEveryMonth();
  const std::string manyLongCalls = LogOfManyLongCalls(6000);
  const std::string namesFillingTheWriter = NamesPuttingALineFeedAt(kPastTheWriter);
  const Case cases[] = {
      {"the text result, 3.7 KB", {}, "", "", "", true, Pace::kSlow, 2048, both},
      {"--csv, 1.2 MB", {"--csv"}, "", manyCalls, "", false, Pace::kSlow, 64 << 10, both},
      {"--par-mois, 95 KB", {"--par-mois"}, everyMonthConfig, everyMonth, "", true, Pace::kSlow, 16 << 10, both},
      {"--par-mois --csv, 27 KB", {"--par-mois", "--csv"}, everyMonthConfig, everyMonth, "", true, Pace::kSlow,
       8 << 10, both},
      {"--par-an, 8.7 KB", {"--par-an"}, everyMonthConfig, everyMonth, "", true, Pace::kSlow, 5 << 10, both},
      {"--par-numero, 310 KB", {"--par-numero"}, "", manyNumbers, "", false, Pace::kSlow, 32 << 10, both},
      {"--par-numero --csv with 1024 names, over 256 KiB, a line feed at byte 262,144",
       {"--par-numero", "--csv", "--noms", "noms.txt"}, "", manyLongCalls, namesFillingTheWriter, false, Pace::kSlow,
       32 << 10, both, kPastTheWriter},
      {"--html, 140 KB", {"--html"}, "", manyNumbers, "", false, Pace::kSlow, 16 << 10, both},
      {"--csv, nobody reads the pipe it filled", {"--csv"}, "", manyCalls, "", false, Pace::kNever, 0,
       {Ending::kSigterm}},
      {"--csv, nobody reads a full FIFO", {"--csv"}, "", manyCalls, "", true, Pace::kNever, 0,
       {Ending::kSigint, Ending::kCtrlC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    std::string whole;
    ASSERT_NO_FATAL_FAILURE(RunWhole(directory, c.config, c.log, c.names, c.arguments, c.lineFeedAt, whole));
    for (const Ending ending : c.endings) {
      SCOPED_TRACE(NameOf(ending));
      const std::filesystem::path out = directory.Path() / "out";
      std::filesystem::remove(out);
      const Descriptor fifo(c.fullBefore ? FullFifo(out) : EmptyFifo(out));
      ASSERT_GE(fifo.fd, 0);
      const int filler = BytesInPipe(fifo.fd);
      ASSERT_GE(filler, 0);
      if (!c.fullBefore) {
        ASSERT_GT(whole.size(), static_cast<std::size_t>(fcntl(fifo.fd, F_GETPIPE_SZ))) << "the output fits the pipe";
      }
      TerminalHarness h(IntoOut(directory, c.arguments));
      ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingToWrite(h.Pid()); })) << Diagnosis(h);
      ASSERT_TRUE(IsZentik(h.Pid())) << "the signal would go to another program";

      std::optional<SlowReader> reader;
      std::size_t sentBeforeSignal = 0;
      if (c.pace == Pace::kSlow) {
        reader.emplace(fifo.fd);
        ASSERT_TRUE(h.WaitWithoutReading([&] { return reader->Taken() >= c.takenBeforeSignal; }))
            << "the reader took " << reader->Taken() << " bytes" << Diagnosis(h);
        reader->Hold();
        ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingToWrite(h.Pid()); })) << Diagnosis(h);
        const int inPipe = BytesInPipe(fifo.fd);
        ASSERT_GE(inPipe, 0);
        sentBeforeSignal = reader->Taken() + static_cast<std::size_t>(inPipe) - static_cast<std::size_t>(filler);
        ASSERT_LT(sentBeforeSignal, whole.size()) << "the run wrote all before the signal";
      }
      if (ending == Ending::kCtrlC) {
        h.SendKeys(e2e::keys::kCtrlC);
      } else {
        h.SendSignal(ending == Ending::kSigterm ? SIGTERM : SIGINT);
      }
      if (reader) reader->Release();
      const ExitResult result = h.WaitForExit(kEndsBeside);
      if (ending == Ending::kSigterm) {
        EXPECT_TRUE(EndedBy(result, SIGTERM)) << Diagnosis(h);
      } else {
        EXPECT_TRUE(result.ended && result.exited && result.status == 255) << result.Describe() << Diagnosis(h);
      }
      const std::string arrived =
          reader ? reader->Rest(Milliseconds(3000)) : DrainUntilClosed(fifo.fd, Milliseconds(3000));

      ASSERT_GE(arrived.size(), static_cast<std::size_t>(filler));
      ASSERT_EQ(arrived.find_first_not_of('x'), arrived.size() > static_cast<std::size_t>(filler)
                                                    ? static_cast<std::size_t>(filler)
                                                    : std::string::npos)
          << "the FIFO's filler was not first";
      const std::string written = arrived.substr(static_cast<std::size_t>(filler));
      EXPECT_TRUE(whole.starts_with(written)) << WhereItLeaves(written, whole);
      EXPECT_GE(written.size(), sentBeforeSignal) << "what the pipe had taken before the signal was lost";
      if (!written.empty()) {
        EXPECT_EQ(written.back(), '\n') << "the output ends inside a line, after " << written.size()
                                        << " bytes: " << WhereItLeaves(written, whole);
      }
      if (c.pace == Pace::kNever) {
        // What the empty pipe took before the signal (as much as it holds) and nothing
        // more; a full one took nothing.
        if (c.fullBefore) {
          EXPECT_EQ(written.size(), 0u);
        } else {
          EXPECT_GT(written.size(), 0u);
        }
        EXPECT_NE(h.RawOutput().find(kWritesDropped), std::string::npos) << Diagnosis(h);
      }
      if (!result.ended) continue;  // the run still holds the terminal: nothing to look at
      ExpectTerminalAsFound(h);
    }
  }
}

// ---- A signal while the last writes wait ----

// The example's configuration with its unit price replaced by `price`.
std::string ConfigWithUnitPrice(const std::string& price) {
  std::string config = e2e::ReadBytes(e2e::kExamplesDir / "zentik.cfg");
  const std::size_t at = config.find("\r\n0.73\r\n");
  if (at == std::string::npos) throw std::runtime_error("the example's unit price is not where it was");
  return config.replace(at + 2, 4, price);
}

// The process waits for its standard output to take more.
bool WaitingToWriteStandardOutput(pid_t pid) {
  const e2e::PollWait wait = e2e::WaitingPoll(pid);
  return wait.waiting && wait.fd == 1 && (wait.events & POLLOUT) != 0;
}

// A run that came to its end another way (a fatal stop, status 1; a total past its 32
// bits, status 2) still has to write what its standard output held: the rows of the list
// before the stop, or the text result's message. Into a FIFO full already whose reader
// takes nothing, those writes wait, with no deadline as long as nothing asks the run to
// hurry. SIGTERM then ends the run by SIGTERM all the same, within half a second: the
// writes give up after the end's short wait, or, when the reader takes everything at
// once, what was held arrives whole. The interrupt key (typed, or SIGINT) hurries them
// alike, and the run ends as it had come to end, with the report of what was dropped.
TEST(SignalFaultsEndToEnd, ASignalWhileTheLastWritesWaitEndsTheRunByThatSignal) {
  const std::string log = e2e::ReadBytes(e2e::kExamplesDir / "QMODEM.LOG");
  const std::string numberLine = "20:30:00  05/03/92  Number dialed   : 03 21 45 67 89\r\n";
  const std::string endsWithinACall = log.substr(0, log.find(numberLine) + numberLine.size());
  // Two calls of one unit at 2,000,000,000 frs: the total cost passes its 32 bits.
  const std::string pastItsLimit = SixMinuteCall("10/03/92", "45678912") + SixMinuteCall("11/03/92", "45678912");
  const std::string header = "date;heure;numéro;durée;secondes;période;zone;unités;coût;nom\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string config;  // empty: the example's
    std::string log;
    const char* shownBefore;  // on the terminal (standard error) before the last writes; nullptr: nothing
    bool readerTakesAll;      // from the signal on
    std::string held;         // what then arrives
    const char* reported;     // on the terminal at the end; nullptr: not looked at
    Ending ending = Ending::kSigterm;
    int status = 0;  // the exit status when the ending is no SIGTERM: the run's own
  };
  const Case cases[] = {
      {"--csv, the log ends within a call, nobody reads", {"--csv"}, "", endsWithinACall,
       "Terminaison anormale du fichier C:QMODEM.LOG.", false, "", nullptr},
      {"--csv, the log ends within a call, nobody reads, SIGINT", {"--csv"}, "", endsWithinACall,
       "Terminaison anormale du fichier C:QMODEM.LOG.", false, "", kWritesDropped, Ending::kSigint, 1},
      {"--csv, the log ends within a call, nobody reads, Ctrl-C", {"--csv"}, "", endsWithinACall,
       "Terminaison anormale du fichier C:QMODEM.LOG.", false, "", kWritesDropped, Ending::kCtrlC, 1},
      {"--csv, the log ends within a call, the reader takes all", {"--csv"}, "", endsWithinACall,
       "Terminaison anormale du fichier C:QMODEM.LOG.", true,
       header + "1992-03-03;09:15:00;\"45678912\";00:14:10;850;normale;zonale;3;2;\n", nullptr},
      {"--csv, a total past its 32 bits, nobody reads", {"--csv"}, ConfigWithUnitPrice("2000000000"), pastItsLimit,
       nullptr, false, "", "zentik : coût total hors de la limite de 32 bits (somme des appels facturés)"},
      {"the text result of a fatal stop, nobody reads", {}, "", "", nullptr, false, "", nullptr},
      {"the text result of a fatal stop, the reader takes all", {}, "", "", nullptr, true,
       "Impossible d'ouvrir C:QMODEM.LOG. Programme aborté !\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    if (!c.config.empty()) directory.WriteFile("zentik.cfg", c.config);
    directory.WriteFile("QMODEM.LOG", c.log);
    const Descriptor reader(FullFifo(directory.Path() / "out"));
    ASSERT_GE(reader.fd, 0);
    const int filler = BytesInPipe(reader.fd);
    TerminalHarness h(IntoOut(directory, c.arguments));
    ASSERT_TRUE(h.WaitWithoutReading([&] { return WaitingToWriteStandardOutput(h.Pid()); })) << Diagnosis(h);
    ASSERT_TRUE(IsZentik(h.Pid())) << "the signal would go to another program";
    if (c.shownBefore != nullptr) {
      // The run's own end has come: its message is out, its last writes wait.
      ASSERT_TRUE(h.WaitForScreenContaining(c.shownBefore)) << Diagnosis(h);
      ASSERT_TRUE(h.WaitWithoutReading([&] { return WaitingToWriteStandardOutput(h.Pid()); })) << Diagnosis(h);
    }

    const Clock::time_point sent = Clock::now();
    if (c.ending == Ending::kCtrlC) {
      h.SendKeys(e2e::keys::kCtrlC);
    } else {
      h.SendSignal(c.ending == Ending::kSigterm ? SIGTERM : SIGINT);
    }
    std::string arrived;
    if (c.readerTakesAll) arrived = DrainUntilClosed(reader.fd, Milliseconds(3000));
    const ExitResult result = h.WaitForExit(kEndDeadline);
    if (c.ending == Ending::kSigterm) {
      EXPECT_TRUE(EndedBy(result, SIGTERM)) << Diagnosis(h);
    } else {
      EXPECT_TRUE(result.ended && result.exited && result.status == c.status) << result.Describe() << Diagnosis(h);
    }
    EXPECT_LT(std::chrono::duration_cast<Milliseconds>(Clock::now() - sent), kEndsWithin);
    if (c.readerTakesAll) {
      ASSERT_GE(arrived.size(), static_cast<std::size_t>(filler));
      EXPECT_EQ(arrived.substr(static_cast<std::size_t>(filler)), c.held);
    }
    if (c.reported != nullptr) {
      EXPECT_NE(h.RawOutput().find(c.reported), std::string::npos) << Diagnosis(h);
    }
    ExpectTerminalAsFound(h);
  }
}

// ---- A terminal stopped by Ctrl-S ----

constexpr std::string_view kCtrlS = "\x13";  // XOFF: the terminal takes no more output

// Ctrl-S while the frame is traced stops the terminal's output (IXON), and the next
// write waits for it. SIGTERM must end the run by SIGTERM all the same, its last writes
// to the stopped terminal given up within the end's short wait, the keyboard's modes
// given back; Ctrl-C, which the line discipline turns into SIGINT and which restarts the
// output, ends it with "^C" and status 255, the terminal as it was found.
TEST(SignalFaultsEndToEnd, ATerminalStoppedByCtrlSDoesNotHoldAnEndBack) {
  struct Case {
    const char* name;
    bool typeCtrlC;  // else SIGTERM is sent
  };
  const Case cases[] = {
      {"SIGTERM", false},
      {"Ctrl-C", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    TerminalHarness h(e2e::ExampleRun(directory));
    ASSERT_TRUE(WhileTheFrameIsTraced(h));
    h.SendKeys(kCtrlS);
    ASSERT_TRUE(h.WaitWithoutReading([&] { return StuckOnItsOutput(h.Pid()); })) << Diagnosis(h);
    ASSERT_TRUE(h.StillRunning());  // takes in what came before the stall
    const std::size_t outputBeforeTheStall = h.RawOutput().size();
    const TimedEnd end = EndAfter(h, [&] {
      if (c.typeCtrlC) {
        h.SendKeys(e2e::keys::kCtrlC);
      } else {
        h.SendSignal(SIGTERM);
      }
    });
    if (c.typeCtrlC) {
      EXPECT_TRUE(EndedByTheInterruptKey(h, end.result));
    } else {
      EXPECT_TRUE(EndedBy(end.result, SIGTERM));
    }
    EXPECT_LT(end.took, kEndsWithin);
    if (!end.result.ended) continue;  // the run still holds the terminal: nothing to look at
    EXPECT_TRUE(h.ModesAfter().SameAs(h.ModesBefore()))
        << "before " << h.ModesBefore().Describe() << ", after " << h.ModesAfter().Describe();
    EXPECT_EQ(h.ScreenText().find(e2e::kPrompt), std::string::npos) << "the tracing went on" << Diagnosis(h);
    if (c.typeCtrlC) {
      // Output flows again. The write cut short by the key may have split a sequence;
      // what came before it holds only the console's own sequences.
      EXPECT_EQ(e2e::UndocumentedOutput(std::string_view(h.RawOutput()).substr(0, outputBeforeTheStall)), "");
      ExpectTerminalAsFound(h, e2e::RawOutput::kCutByAStuckWrite);
    }
    // After SIGTERM the closing sequences went nowhere, the terminal still stopped: only
    // the modes can be held to what they were.
  }
}

// ---- Standard output a pseudo-terminal's master ----

// A pseudo-terminal pair made by the test: the program writes on the master, the test
// reads the slave, in raw mode so that every byte arrives as written.
struct PtyPair {
  int master = -1;
  int slave = -1;
  PtyPair() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) Fail("posix_openpt");
    slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) Fail("open the slave");
    termios modes{};
    if (tcgetattr(slave, &modes) != 0) Fail("tcgetattr");
    cfmakeraw(&modes);
    if (tcsetattr(slave, TCSANOW, &modes) != 0) Fail("tcsetattr");
  }
  ~PtyPair() { Close(); }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

 private:
  void Close() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  // A constructor that throws runs no destructor: what is open is closed here.
  [[noreturn]] void Fail(const std::string& what) {
    const std::string reason = std::strerror(errno);
    Close();
    throw std::runtime_error(what + ": " + reason);
  }
};

struct MasterRun {
  bool ended = false;
  bool exited = false;
  int status = 0;
  int signal = 0;
  std::string arrived;  // what the slave read
  std::string Describe() const {
    return (!ended ? std::string("still running") : exited ? "exit status " + std::to_string(status)
                                                             : "killed by signal " + std::to_string(signal)) +
           "\n--- arrived on the slave:\n" + arrived;
  }
};

// Reads what is there on the non-blocking `fd` into `text`.
void DrainInto(int fd, std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) {
      text.append(buffer, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // EAGAIN: nothing more now
    }
  }
}

// Runs the program in `directory` with `arguments`, standard input /dev/null, standard
// output and standard error the master of a fresh pty pair, no controlling terminal,
// the test's environment with LANG=C.UTF-8 and `environment` added; reads the slave
// until the program has ended and everything it wrote has come through.
MasterRun RunOntoPtyMaster(const std::vector<std::string>& arguments, const std::string& directory,
                           const std::vector<std::string>& environment) {
  PtyPair pty;
  std::vector<std::string> argvStrings{e2e::kZentikBinary};
  argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envStrings{"LANG=C.UTF-8"};
  auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    bool replaced = text.starts_with("LANG=") || text.starts_with("LANGUAGE=") || text.starts_with("LC_");
    for (const std::string& extra : environment) replaced = replaced || nameOf(extra) == nameOf(text);
    if (!replaced) envStrings.emplace_back(text);
  }
  envStrings.insert(envStrings.end(), environment.begin(), environment.end());
  std::vector<char*> argv;
  for (std::string& text : argvStrings) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& text : envStrings) envp.push_back(text.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    setsid();
    const int input = open("/dev/null", O_RDONLY);
    if (input < 0 || dup2(input, 0) < 0 || dup2(pty.master, 1) < 0 || dup2(pty.master, 2) < 0 ||
        chdir(directory.c_str()) != 0)
      _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  MasterRun run;
#ifdef SYS_pidfd_open
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  const int pidfd = -1;
#endif
  const Clock::time_point until = Clock::now() + e2e::kDefaultDeadline;
  int waitStatus = 0;
  for (;;) {
    if (waitpid(pid, &waitStatus, WNOHANG) == pid) {
      run.ended = true;
      break;
    }
    const auto left = std::chrono::duration_cast<Milliseconds>(until - Clock::now());
    if (left.count() <= 0) break;
    // Without a pidfd the end is noticed at the next round, 10 ms later at most.
    const long timeout = pidfd >= 0 ? left.count() : std::min<long>(left.count(), 10);
    pollfd watched[2] = {{pty.slave, POLLIN, 0}, {pidfd, POLLIN, 0}};
    poll(watched, pidfd >= 0 ? 2 : 1, static_cast<int>(timeout));
    DrainInto(pty.slave, run.arrived);
  }
  if (pidfd >= 0) close(pidfd);
  if (!run.ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &waitStatus, 0);
    return run;
  }
  // A read of the slave takes in first what the master's side still has on its way.
  DrainInto(pty.slave, run.arrived);
  run.exited = WIFEXITED(waitStatus);
  run.status = run.exited ? WEXITSTATUS(waitStatus) : 0;
  run.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
  return run;
}

// Standard output a pseudo-terminal's master (a terminal emulator's own side, or an
// `expect` driving the program): what is written on it must reach the slave, byte for
// byte the same as through a pipe. Opening the output again by its name would make a new
// terminal instead, where nothing is read.
TEST(SignalFaultsEndToEnd, AnOutputThatIsAPtyMasterGetsEveryByte) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::size_t lineCount;
    std::string firstLine;
    std::string lastLine;
    std::string lineWithin;  // empty: none asked for
  };
  std::string doubleRule;
  for (int column = 2; column < 80; ++column) doubleRule += "═";
  const Case cases[] = {
      {"--version", {"--version"}, 1, "zentik 1.5", "zentik 1.5", ""},
      {"--csv",
       {"--csv"},
       8,
       "date;heure;numéro;durée;secondes;période;zone;unités;coût;nom",
       "1992-04-20;10:30:00;\"022334455\";00:04:00;240;double durée;interzonale B;3;2;",
       ""},
      {"--par-mois --csv",
       {"--par-mois", "--csv"},
       5,
       "mois;communications;normales;double durée;unités zonales;interzonales A;interzonales B;secondes;coût;"
       "TVA comprise",
       "total;5;2;3;3;6;8;3090;13;15",
       ""},
      {"the screen as text",
       {},
       25,
       "╔" + doubleRule + "╗",
       "╚" + doubleRule + "╝",
       "║ │              Note ZRK: 13 frs (15 frs TVA 18,6% comprise)                │ ║"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    // TERM=dumb: on a terminal that cannot place its cursor the screen is text, which
    // standard input at its end (/dev/null) closes at once.
    const MasterRun run = RunOntoPtyMaster(c.arguments, directory.Path().string(), {"TERM=dumb"});
    ASSERT_TRUE(run.ended && run.exited && run.status == 0) << run.Describe();
    const std::vector<std::string> lines = e2e::Lines(run.arrived);
    ASSERT_EQ(lines.size(), c.lineCount) << run.Describe();
    EXPECT_EQ(lines.front(), c.firstLine);
    EXPECT_EQ(lines.back(), c.lastLine);
    if (!c.lineWithin.empty()) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.lineWithin), lines.end()) << run.Describe();
    }
    // Byte for byte what a pipe gets, the last line feed included.
    const e2e::CapturedRun piped = e2e::RunCaptured(e2e::kZentikBinary, c.arguments, directory.Path().string());
    ASSERT_TRUE(piped.ended && piped.exited && piped.status == 0) << e2e::Describe(piped);
    EXPECT_EQ(run.arrived, piped.standardOutput + piped.standardError);
    EXPECT_TRUE(run.arrived.ends_with('\n'));
  }
}

// ---- A time zone that names a FIFO ----

// The path process `pid` waits to open (the openat it sits in), empty when it sits in no
// openat or the path cannot be read from its memory.
std::string OpeningPath(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, directoryFd, pathAddress;
  if (!(file >> number >> directoryFd >> pathAddress) || number != std::to_string(SYS_openat)) return "";
  const int memory = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (memory < 0) return "";
  std::string path;
  // A little at a time, so that a path near the end of its page is still read.
  off_t at = static_cast<off_t>(std::stoull(pathAddress, nullptr, 16));
  char piece[64];
  for (;;) {
    const ssize_t got = pread(memory, piece, sizeof piece, at);
    if (got <= 0) break;
    const std::size_t length = strnlen(piece, static_cast<std::size_t>(got));
    path.append(piece, length);
    if (length < static_cast<std::size_t>(got) || path.size() > 4096) break;
    at += got;
  }
  close(memory);
  return path;
}

constexpr int kInterruptKey = 0;  // in a case: Ctrl-C typed instead of a signal sent

// TZ naming a FIFO without a writer: the time zone's file is opened before the signals
// are caught, and that opening waits. Whatever ends it then is still a signal's default
// action: SIGTERM ends the run by SIGTERM, SIGINT (sent, or the interrupt key of the
// terminal, cooked as found) by SIGINT, within half a second, with nothing drawn and the
// terminal untouched.
TEST(SignalFaultsEndToEnd, ATimeZoneThatNamesAFifoDoesNotHoldASignalBack) {
  struct Case {
    const char* name;
    int signalNumber;  // or kInterruptKey
    int endedBy;
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, SIGTERM},
      {"SIGINT", SIGINT, SIGINT},
      {"Ctrl-C", kInterruptKey, SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    RunOptions options = e2e::ExampleRun(directory);
    const std::string zone = (directory.Path() / "zone").string();
    ASSERT_EQ(mkfifo(zone.c_str(), 0600), 0);
    options.environment = {"TZ=" + zone};
    TerminalHarness h(options);
    ASSERT_TRUE(h.WaitWithoutReading([&] { return OpeningPath(h.Pid()) == zone; }))
        << "not opening " << zone << Diagnosis(h);
    ASSERT_TRUE(h.StillRunning());
    EXPECT_TRUE(h.RawOutput().empty()) << h.RawOutput().size() << " bytes written before the time zone was read";
    EXPECT_TRUE(h.CurrentModes().SameAs(h.ModesBefore())) << h.CurrentModes().Describe();
    const TimedEnd end = EndAfter(h, [&] {
      if (c.signalNumber == kInterruptKey) {
        h.SendKeys(e2e::keys::kCtrlC);
      } else {
        h.SendSignal(c.signalNumber);
      }
    });
    EXPECT_TRUE(EndedBy(end.result, c.endedBy));
    EXPECT_LT(end.took, kEndsWithin);
    if (!end.result.ended) continue;  // the run still holds the terminal: nothing to look at
    EXPECT_EQ(h.ScreenText().find("ZENTIK"), std::string::npos) << Diagnosis(h);
    ExpectTerminalAsFound(h);
  }
}

}  // namespace

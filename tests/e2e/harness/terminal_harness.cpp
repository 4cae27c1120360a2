// The pseudo-terminal harness: forks the program onto a pty slave, reads the master
// into libvterm and answers the tests' questions about the emulated screen.
#include "harness/terminal_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

// Runs one program on a pseudo-terminal and keeps an emulated screen of what it draws. Start opens
// the pty and forks. The child's output then travels through DrainAvailable into Feed, which
// stores the raw bytes and passes them to the emulator, so the screen follows the child only while
// some method drains. The waiting methods share one loop: test, TryReap, then Pump for the time
// left. Reaped records the end, takes the last output and reads the final modes, which works
// because the harness holds the slave side open until its destructor.
extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Without a pidfd the end of the child is noticed at the next poll round.
constexpr Milliseconds kReapSlice{10};

// ANSI colour index 0-7 to PC colour number: the two orders swap blue/red, cyan/brown.
constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Picks the length by the size of the code. U+2588 takes the three-byte branch and becomes E2 96
// 88.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

int PcColor(const VTermColor& color, bool foreground) {
  // The default test comes first: a default colour also carries an index or RGB value, which would
  // otherwise be reported as a colour the program chose. The answer is -1 for the default and -2
  // for whatever is outside the 16 PC colours.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
  if (!VTERM_COLOR_IS_INDEXED(&color)) return -2;
  int index = color.indexed.idx;
  if (index < 8) return kPcOfAnsi[index];
  // The bright half swaps in the same way: index 12 gives 8 + kPcOfAnsi[4] = 9.
  if (index < 16) return 8 + kPcOfAnsi[index - 8];
  return -2;
}

// A failed read leaves `valid` false, which SameAs treats as different from everything.
TerminalModes ReadModes(int fd) {
  TerminalModes modes;
  modes.valid = tcgetattr(fd, &modes.modes) == 0;
  return modes;
}

// A pidfd becomes readable when the process ends, so one poll can watch both output and exit. On
// -1 the callers fall back to short poll rounds.
int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  long fd = syscall(SYS_pidfd_open, pid, 0);
  return fd < 0 ? -1 : static_cast<int>(fd);
#else
  (void)pid;
  return -1;
#endif
}

// Without a '=' find gives npos and substr returns the whole entry, so a bare NAME is its own
// name.
std::string EnvironmentName(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> ChildEnvironment(const RunOptions& options) {
  std::vector<std::string> result;
  // The terminal's and the language's variables are the test's own: the program's words
  // and the system's reasons then read the same on every machine, unless a test asks.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string name = EnvironmentName(*entry);
    if (name != "TERM" && name != "LINES" && name != "COLUMNS" && name != "LANG" && name != "LANGUAGE" &&
        name.rfind("LC_", 0) != 0)
      result.emplace_back(*entry);
  }
  result.emplace_back("TERM=xterm-256color");
  result.emplace_back("LANG=C.UTF-8");
  for (const std::string& extra : options.environment) {
    std::string name = EnvironmentName(extra);
    // Earlier entries of the same name go first, so the test's value replaces an inherited or
    // default one and, among repeated extras, the last wins. "TERM=vt100" removes
    // "TERM=xterm-256color" and is then appended.
    std::erase_if(result, [&](const std::string& entry) { return EnvironmentName(entry) == name; });
    if (extra.find('=') != std::string::npos) result.push_back(extra);  // a bare NAME unsets it
  }
  return result;
}

// The pointers lead into the strings' own buffers, so `strings` must outlive them and must not
// grow or change afterwards: a reallocation would move short strings along with their characters.
// The closing null is the end mark execve needs.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ChildFailed(const char* what) {
  // Taken before the first write, which may change errno.
  const char* reason = std::strerror(errno);
  ssize_t ignored = write(2, what, std::strlen(what));
  ignored = write(2, ": ", 2);
  ignored = write(2, reason, std::strlen(reason));
  ignored = write(2, "\r\n", 2);
  (void)ignored;
  // _exit skips the exit handlers and stdio buffers copied from the test process, which would
  // otherwise run or be flushed a second time. 127 is the status shells give for a command that
  // could not be started.
  _exit(127);
}

// What the child does before exec, prepared before the fork.
struct ChildSetup {
  // Both paths are borrowed from the RunOptions and stay readable in the child because fork copies
  // the memory. Null means: keep the terminal as input, or stay in the current directory.
  const char* standardInput = nullptr;
  const char* directory = nullptr;
  int ignoredSignals[16] = {};
  int ignoredCount = 0;
  sigset_t blocked;  // made empty before the fork
  bool nonBlockingTerminal = false;
};

// The order matters: the terminal first, then what replaces parts of it, then the signal state,
// and exec last. Any failure ends in ChildFailed; once login_tty has succeeded, its message goes
// to the pty and so shows on the emulated screen.
[[noreturn]] void RunChild(int slave, const char* program, char** argv, char** envp, const ChildSetup& setup) {
  const char* standardInput = setup.standardInput;
  const char* directory = setup.directory;
  if (login_tty(slave) != 0) ChildFailed("login_tty");
  // Has to follow login_tty, which puts the slave on descriptors 0, 1 and 2 and would overwrite
  // this one. It also precedes chdir, so a relative path is taken from the test's directory, not
  // from the child's.
  if (standardInput != nullptr) {
    int fd = open(standardInput, O_RDONLY);
    if (fd < 0) ChildFailed(standardInput);
    if (dup2(fd, 0) < 0) ChildFailed("dup2");
    close(fd);
  }
  if (directory != nullptr && chdir(directory) != 0) ChildFailed(directory);
  // Ignored signals stay ignored across exec, so whatever the test runner ignores is undone here
  // before the test's own choice is applied. The calls for SIGKILL and SIGSTOP fail without
  // effect.
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) signal(signalNumber, SIG_DFL);
  for (int i = 0; i < setup.ignoredCount; ++i) signal(setup.ignoredSignals[i], SIG_IGN);
  // The mask survives exec too, so it is replaced as a whole rather than added to the inherited
  // one.
  sigprocmask(SIG_SETMASK, &setup.blocked, nullptr);
  // Set through descriptor 1 because 0 may be a file by now. O_NONBLOCK belongs to the open file
  // description, so it holds for every descriptor duplicated from this slave, the harness's own
  // included.
  if (setup.nonBlockingTerminal && fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK) != 0) ChildFailed("fcntl");
  execve(program, argv, envp);
  ChildFailed(program);
}

}  // namespace

// ---- libvterm callbacks ----

struct HarnessCallbacks {
  // Called from inside vterm_input_write. The bytes are just collected here; Feed or AutowrapOn
  // decides what becomes of them.
  static void OnReply(const char* bytes, size_t length, void* user) {
    static_cast<TerminalHarness*>(user)->replies_.append(bytes, length);
  }
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<TerminalHarness*>(user)->cursorVisible_ = value->boolean != 0;
    return 1;
  }
  static int OnBell(void* user) {
    ++static_cast<TerminalHarness*>(user)->bellCount_;
    return 1;
  }
};

namespace {
// libvterm keeps the pointer to this table, so it must live as long as any harness. The drawing
// callbacks stay null because Cell asks for the contents when they are needed.
const VTermScreenCallbacks kScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = HarnessCallbacks::OnTermProp,
    .bell = HarnessCallbacks::OnBell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};
}  // namespace

// ---- Keys, results, modes ----

std::string_view keys::FunctionKey(int number) {
  // Indexed by the key number, with slot 0 as filler. F1 to F4 use the ESC O form and the rest ESC
  // [ n ~, where n skips 16 and 22: F5 is 15, F6 is 17, F10 is 21, F11 is 23.
  static constexpr std::string_view kKeys[13] = {
      "",         "\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",   "\x1b[15~", "\x1b[17~",
      "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
  return number >= 1 && number <= 12 ? kKeys[number] : "";
}

std::string ExitResult::Describe() const {
  // Tested first, since a result without an end has `exited` false and would read as a kill by
  // signal.
  if (!ended) return "still running";
  if (exited) return "exit status " + std::to_string(status);
  return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

bool TerminalModes::SameAs(const TerminalModes& other) const {
  // Modes that could not be read equal nothing, not even other unread ones, so a failed read
  // cannot pass for an unchanged terminal.
  if (!valid || !other.valid) return false;
  const termios& a = modes;
  const termios& b = other.modes;
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         a.c_line == b.c_line && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string TerminalModes::Describe() const {
  if (!valid) return "(modes not read)";
  char text[256];
  std::snprintf(text, sizeof text,
                "iflag=%#x oflag=%#x cflag=%#x lflag=%#x [ICANON=%d ECHO=%d ISIG=%d IXON=%d ICRNL=%d OPOST=%d] "
                "VMIN=%d VTIME=%d VINTR=%d",
                static_cast<unsigned>(modes.c_iflag), static_cast<unsigned>(modes.c_oflag),
                static_cast<unsigned>(modes.c_cflag), static_cast<unsigned>(modes.c_lflag),
                (modes.c_lflag & ICANON) != 0, (modes.c_lflag & ECHO) != 0, (modes.c_lflag & ISIG) != 0,
                (modes.c_iflag & IXON) != 0, (modes.c_iflag & ICRNL) != 0, (modes.c_oflag & OPOST) != 0,
                modes.c_cc[VMIN], modes.c_cc[VTIME], modes.c_cc[VINTR]);
  return text;
}

// Takes PcColor's answers: 12 gives 'c', -1 the default's '.', and -2 '?'.
char ColorLetter(int color) {
  if (color == -1) return '.';
  if (color < 0 || color > 15) return '?';
  return "0123456789abcdef"[color];
}

// ---- Life of the child ----

TerminalHarness::TerminalHarness(const RunOptions& options) : rows_(options.rows), columns_(options.columns) {
  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, HarnessCallbacks::OnReply, this);
  screen_ = vterm_obtain_screen(vterm_);
  state_ = vterm_obtain_state(vterm_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // The two colours replace the emulator's defaults but still count as default, so PcColor keeps
  // answering -1 for them. They are set before the reset, which returns the pen to the defaults.
  if (options.lightTerminal) {
    VTermColor black;
    VTermColor white;
    vterm_color_rgb(&black, 0, 0, 0);
    vterm_color_rgb(&white, 255, 255, 255);
    vterm_state_set_default_colors(state_, &black, &white);
  }
  vterm_screen_reset(screen_, 1);
  try {
    Start(options);
  } catch (...) {
    // A constructor that throws gets no destructor call, so everything acquired so far is released
    // here. There is no child to reap: the last step of Start that can throw in the parent is a
    // failed fork.
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    vterm_free(vterm_);
    throw;
  }
}

void TerminalHarness::Start(const RunOptions& options) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) Fail("openpty");
  // A terminal as a modern shell leaves it: cooked, echoing, UTF-8 input.
  termios modes{};
  if (tcgetattr(slave_, &modes) != 0) Fail("tcgetattr");
  modes.c_iflag |= IUTF8;
  if (tcsetattr(slave_, TCSANOW, &modes) != 0) Fail("tcsetattr");
  // Read back after the IUTF8 change, so the harness's own adjustment does not count as something
  // the program left behind.
  modesBefore_ = ReadModes(slave_);
  // Keeps the two original descriptors out of the program. The copies login_tty makes on 0, 1 and
  // 2 do not inherit the flag and survive exec.
  if (fcntl(master_, F_SETFD, FD_CLOEXEC) != 0 || fcntl(slave_, F_SETFD, FD_CLOEXEC) != 0) Fail("fcntl");
  // DrainAvailable relies on this to stop at EAGAIN, and SendKeys to go on reading output while
  // the child's input queue is full.
  if (fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) Fail("fcntl");

  // Everything the child needs is built before the fork.
  std::vector<std::string> argvStrings{options.program};
  argvStrings.insert(argvStrings.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> envStrings = ChildEnvironment(options);
  std::vector<char*> argv = Pointers(argvStrings);
  std::vector<char*> envp = Pointers(envStrings);
  ChildSetup setup;
  setup.standardInput = options.standardInputPath ? options.standardInputPath->c_str() : nullptr;
  setup.directory = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
  for (int signalNumber : options.ignoredSignals)
    if (setup.ignoredCount < 16) setup.ignoredSignals[setup.ignoredCount++] = signalNumber;
  sigemptyset(&setup.blocked);
  for (int signalNumber : options.blockedSignals) sigaddset(&setup.blocked, signalNumber);
  setup.nonBlockingTerminal = options.nonBlockingTerminal;

  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) {
    close(master_);
    RunChild(slave_, options.program.c_str(), argv.data(), envp.data(), setup);
  }
  // The pid cannot have been reused even if the child has already ended, because it stays a zombie
  // until this process waits for it.
  pidfd_ = OpenPidfd(pid_);
}

// Leaves the child's output in the pty while it waits, so a child that writes enough gets stuck,
// which a test can want. Once the child ends, Reaped does drain, and the condition gets one last
// look.
bool TerminalHarness::WaitWithoutReading(const std::function<bool()>& condition, Milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  for (;;) {
    if (condition()) return true;
    if (reaped_ || Clock::now() >= end) return false;
    // The pidfd wakes the wait when the child ends; otherwise a millisecond passes.
    pollfd child{pidfd_, POLLIN, 0};
    if (poll(&child, pidfd_ >= 0 ? 1 : 0, 1) > 0) {
      int waitStatus = 0;
      if (waitpid(pid_, &waitStatus, WNOHANG) == pid_) {
        Reaped(waitStatus);
        return condition();
      }
    }
  }
}

void TerminalHarness::HangUp() {
  // Output still unread would be lost with the master, so it is taken first. Closing the master
  // hangs up the terminal for the child. Afterwards master_ is -1, which poll skips and read
  // refuses, so the waiting methods keep working.
  DrainAvailable();
  if (master_ >= 0) close(master_);
  master_ = -1;
}

TerminalHarness::~TerminalHarness() {
  if (pid_ > 0 && !reaped_) {
    // SIGKILL also ends a child that is stopped or blocks its signals, so the wait below does not
    // depend on the program's cooperation.
    kill(pid_, SIGKILL);
    int waitStatus = 0;
    while (waitpid(pid_, &waitStatus, 0) < 0 && errno == EINTR) {
    }
  }
  if (pidfd_ >= 0) close(pidfd_);
  if (master_ >= 0) close(master_);
  close(slave_);
  vterm_free(vterm_);
}

bool TerminalHarness::TryReap() {
  // A child can be waited for once; after that its pid may belong to another process. Without
  // WUNTRACED a merely stopped child counts as running.
  if (reaped_) return true;
  int waitStatus = 0;
  pid_t result = waitpid(pid_, &waitStatus, WNOHANG);
  if (result != pid_) return false;
  Reaped(waitStatus);
  return true;
}

void TerminalHarness::Reaped(int waitStatus) {
  // Set before the drain below, so that Feed no longer writes the emulator's answers to a child
  // that is gone.
  reaped_ = true;
  exit_.ended = true;
  exit_.exited = WIFEXITED(waitStatus);
  exit_.status = exit_.exited ? WEXITSTATUS(waitStatus) : 0;
  exit_.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
  // The pidfd of an ended process stays readable, so keeping it would make each later poll in Pump
  // return at once.
  if (pidfd_ >= 0) {
    close(pidfd_);
    pidfd_ = -1;
  }
  DrainAvailable();
  modesAfter_ = ReadModes(slave_);
}

// ---- Output of the child ----

void TerminalHarness::Feed(const char* bytes, std::size_t length) {
  rawOutput_.append(bytes, length);
  // A read may cut an escape sequence or a UTF-8 character in two; the emulator keeps its parser
  // state between calls and joins the halves.
  vterm_input_write(vterm_, bytes, length);
  // The emulator's answers to the child's queries go back to it, as a terminal's would.
  if (!replies_.empty() && !captureReplies_) {
    if (!reaped_) {
      ssize_t ignored = write(master_, replies_.data(), replies_.size());
      (void)ignored;
    }
    replies_.clear();
  }
}

void TerminalHarness::DrainAvailable() {
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      Feed(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;  // EAGAIN: nothing more now; EIO: no slave left
  }
}

// True when new output came in. A wake-up by the pidfd alone gives false, and the caller finds the
// end with its next TryReap.
bool TerminalHarness::Pump(Milliseconds timeout) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
  nfds_t count = pidfd_ >= 0 ? 2 : 1;
  if (pidfd_ < 0 && !reaped_) timeout = std::min(timeout, kReapSlice);
  // A negative timeout would make poll wait without limit, hence the floor of 0.
  int ready = poll(fds, count, static_cast<int>(std::max<Milliseconds::rep>(timeout.count(), 0)));
  if (ready <= 0 || (fds[0].revents & (POLLIN | POLLHUP)) == 0) return false;
  std::size_t before = rawOutput_.size();
  DrainAvailable();
  return rawOutput_.size() != before;
}

// ---- Waiting ----

bool TerminalHarness::WaitFor(const std::function<bool(const TerminalHarness&)>& predicate, Milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  DrainAvailable();
  for (;;) {
    // Tested before the deadline, so even a deadline of 0 looks once at the drained screen.
    if (predicate(*this)) return true;
    if (TryReap()) return predicate(*this);  // the last output is in: nothing more will come
    // The cast drops fractions, so less than a millisecond left counts as expired.
    Milliseconds remaining = std::chrono::duration_cast<Milliseconds>(end - Clock::now());
    if (remaining.count() <= 0) return false;
    Pump(remaining);
  }
}

bool TerminalHarness::WaitForText(int column, int row, std::string_view text, Milliseconds deadline) {
  return WaitFor(
      [&](const TerminalHarness& h) {
        // A place off the screen is simply no match; Cell would throw for it.
        if (row < 1 || row > h.Rows() || column < 1 || column > h.Columns()) return false;
        return h.RowText(row, column, h.Columns()).starts_with(text);
      },
      deadline);
}

// Looks at one row at a time, so text that wraps onto the next row is not found.
bool TerminalHarness::WaitForScreenContaining(std::string_view text, Milliseconds deadline) {
  return WaitFor(
      [&](const TerminalHarness& h) {
        for (int row = 1; row <= h.Rows(); ++row)
          if (h.RowText(row).find(text) != std::string::npos) return true;
        return false;
      },
      deadline);
}

ExitResult TerminalHarness::WaitForExit(Milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  for (;;) {
    if (TryReap()) return exit_;
    Milliseconds remaining = std::chrono::duration_cast<Milliseconds>(end - Clock::now());
    // A fresh result, told apart from a real end by `ended`. The Pump below keeps output flowing,
    // since a child stuck on a full pty could not finish.
    if (remaining.count() <= 0) return ExitResult{};
    Pump(remaining);
  }
}

bool TerminalHarness::StillRunning() {
  DrainAvailable();
  return !TryReap();
}

// Uses up the whole duration even when the child ends early, so its length does not depend on the
// program.
void TerminalHarness::DrainFor(Milliseconds duration) {
  const Clock::time_point end = Clock::now() + duration;
  for (;;) {
    TryReap();
    Milliseconds remaining = std::chrono::duration_cast<Milliseconds>(end - Clock::now());
    if (remaining.count() <= 0) return;
    // After the end no event can come: poll the master alone, for the rest of the time.
    Pump(remaining);
  }
}

// ---- Driving the child ----

void TerminalHarness::SendKeys(std::string_view bytes) {
  DrainAvailable();
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      // The pty may take just part: of 10 bytes with 4 accepted, the last 6 go round again. An
      // interrupted write matches no branch and is repeated.
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      Pump(kReapSlice);  // the child reads slowly: keep its output flowing meanwhile
    } else if (n < 0 && errno != EINTR) {
      Fail("write to the pty");
    }
  }
}

void TerminalHarness::SendSignal(int signalNumber) {
  // After reaping, the pid may have passed to another process, so nothing is sent then.
  if (!reaped_ && kill(pid_, signalNumber) != 0) Fail("kill");
}

void TerminalHarness::Resize(int rows, int columns, bool drainFirst) {
  if (drainFirst) DrainAvailable();  // what the child wrote for the old size is drawn at the old size
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel tells the foreground group with SIGWINCH. The child may redraw at once, but its
  // output waits in the pty until the next drain, when the emulator already has the new size.
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) Fail("TIOCSWINSZ");
  vterm_set_size(vterm_, rows, columns);
  rows_ = rows;
  columns_ = columns;
}

// For the test's own sequences: they stay out of rawOutput_, and the emulator's answers are
// dropped instead of reaching the child as input.
void TerminalHarness::FeedEmulator(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  replies_.clear();
}

// ---- Reading the screen ----

ScreenCell TerminalHarness::Cell(int column, int row) const {
  if (column < 1 || column > columns_ || row < 1 || row > rows_)
    throw std::out_of_range("cell (" + std::to_string(column) + ", " + std::to_string(row) + ") is off the screen");
  VTermScreenCell cell{};
  // Callers count from 1 with the column first, libvterm from 0 with the row first: cell (80, 25)
  // is VTermPos{24, 79}.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  ScreenCell result;
  // 0 is a cell nothing was written to, and all ones marks the right half of a wide character;
  // both read as a blank, so a row has one character per column. Combining marks after the first
  // code are left out.
  result.character = cell.chars[0] == 0 || cell.chars[0] == 0xFFFFFFFFu ? U' ' : static_cast<char32_t>(cell.chars[0]);
  result.foreground = PcColor(cell.fg, true);
  result.background = PcColor(cell.bg, false);
  result.blink = cell.attrs.blink != 0;
  result.bold = cell.attrs.bold != 0;
  result.reverse = cell.attrs.reverse != 0;
  result.underline = cell.attrs.underline != 0;
  return result;
}

std::string TerminalHarness::RowText(int row) const { return RowText(row, 1, columns_); }

std::string TerminalHarness::RowText(int row, int firstColumn, int lastColumn) const {
  std::string text;
  // Columns are clipped to the screen, and an empty range gives an empty text. The row is not
  // clipped: Cell throws for a wrong one.
  firstColumn = std::max(firstColumn, 1);
  lastColumn = std::min(lastColumn, columns_);
  for (int column = firstColumn; column <= lastColumn; ++column) AppendUtf8(text, Cell(column, row).character);
  return text;
}

std::string TerminalHarness::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) {
    std::string line = RowText(row);
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

// Layout: a header with the size and cursor, then four framed grids of `rows` lines:
// the characters; the foreground and the background as PC colour letters ('0'-'9',
// 'a'-'f', '.' the terminal's default, '?' another colour); blink ('*' blinking).
std::string TerminalHarness::ScreenDump() const {
  CursorPosition cursor = Cursor();
  std::string dump = "screen " + std::to_string(columns_) + "x" + std::to_string(rows_) + ", cursor (" +
                     std::to_string(cursor.column) + ", " + std::to_string(cursor.row) + ") " +
                     (cursorVisible_ ? "shown" : "hidden") + "\n";
  // `letterOf` appends to `dump` itself instead of returning a char, because a character of the
  // text grid may take several bytes.
  auto grid = [&](const char* title, auto letterOf) {
    dump += title;
    dump += '\n';
    for (int row = 1; row <= rows_; ++row) {
      dump += '|';
      for (int column = 1; column <= columns_; ++column) letterOf(Cell(column, row));
      dump += "|\n";
    }
  };
  grid("text:", [&](const ScreenCell& cell) { AppendUtf8(dump, cell.character); });
  grid("foreground:", [&](const ScreenCell& cell) { dump += ColorLetter(cell.foreground); });
  grid("background:", [&](const ScreenCell& cell) { dump += ColorLetter(cell.background); });
  grid("blink:", [&](const ScreenCell& cell) { dump += cell.blink ? '*' : '.'; });
  return dump;
}

CursorPosition TerminalHarness::Cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(state_, &position);
  return CursorPosition{position.col + 1, position.row + 1};
}

// ---- Terminal state left behind ----

bool TerminalHarness::AutowrapOn() {
  captureReplies_ = true;
  replies_.clear();
  static constexpr std::string_view kRequest = "\x1b[?7$p";  // DECRQM for DECAWM
  vterm_input_write(vterm_, kRequest.data(), kRequest.size());
  bool on = replies_.find("\x1b[?7;1$y") != std::string::npos;
  replies_.clear();
  captureReplies_ = false;
  return on;
}

// Wipes the emulated screen, so whatever a test wants to read there must be read before. On 80
// columns it writes 81 letters: with autowrap the last lands at column 1 of row 2, without it
// stays in row 1. A one-row screen answers false.
bool TerminalHarness::LongLineWraps() {
  FeedEmulator("\x1b[2J\x1b[H" + std::string(static_cast<std::size_t>(columns_) + 1, 'W'));
  return rows_ >= 2 && Cell(1, 2).character == U'W';
}

bool TerminalHarness::PenIsDefault() const {
  // One variable serves all the queries, so each answer is copied out before the next call
  // overwrites it. Underline is read as a number because it has several styles; the flags are
  // booleans.
  VTermValue value{};
  auto flag = [&](VTermAttr attr) {
    vterm_state_get_penattr(state_, attr, &value);
    return value.boolean != 0;
  };
  vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &value);
  bool defaultForeground = VTERM_COLOR_IS_DEFAULT_FG(&value.color);
  vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &value);
  bool defaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&value.color);
  vterm_state_get_penattr(state_, VTERM_ATTR_UNDERLINE, &value);
  bool underline = value.number != 0;
  return defaultForeground && defaultBackground && !underline && !flag(VTERM_ATTR_BLINK) &&
         !flag(VTERM_ATTR_BOLD) && !flag(VTERM_ATTR_REVERSE) && !flag(VTERM_ATTR_ITALIC);
}

// Asks the slave directly, so it shows the modes of this moment, whether or not the child still
// runs.
TerminalModes TerminalHarness::CurrentModes() const { return ReadModes(slave_); }

}  // namespace e2e

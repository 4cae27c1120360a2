// A program run in a pseudo-terminal whose output is read through libvterm, for the
// end-to-end tests: start it with arguments in a directory, wait (with a deadline) for
// the screen to show something or for the program to end, send keys, signals and window
// size changes, and read back cells, colours, the cursor and the pty's terminal modes.
// All waiting is done by poll() on the pty master (and on a pidfd for the child's end);
// whatever the child writes is drained while waiting, so it never blocks on output.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace e2e {

using Milliseconds = std::chrono::milliseconds;
// Long enough for a sanitizer build on a busy machine; a passing wait returns at once.
constexpr Milliseconds kDefaultDeadline{10000};

// Key sequences as an xterm sends them in its normal (not application) cursor mode.
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kCtrlC = "\x03";
inline constexpr std::string_view kCtrlD = "\x04";
inline constexpr std::string_view kCtrlZ = "\x1a";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kInsert = "\x1b[2~";
inline constexpr std::string_view kDelete = "\x1b[3~";
inline constexpr std::string_view kPageUp = "\x1b[5~";
inline constexpr std::string_view kPageDown = "\x1b[6~";
// F1 to F12, index 1 to 12 (index 0 is empty).
std::string_view FunctionKey(int number);
}  // namespace keys

struct RunOptions {
  std::string program;                 // path of the executable
  std::vector<std::string> arguments;  // argv[1...]
  std::string workingDirectory;        // empty: the test's own
  int rows = 25;
  int columns = 80;
  // When set, the child's standard input is this file (e.g. "/dev/null") instead of
  // the pty; standard output and error stay on the pty.
  std::optional<std::string> standardInputPath;
  // Extra or replaced NAME=value entries, or a bare NAME to unset it; TERM is
  // xterm-256color and LANG C.UTF-8 (no other LC_ variable) unless given here.
  std::vector<std::string> environment;
  // The emulator's own default colours black on white, as an xterm has them, instead of
  // light grey on black. Cells in the default colours still read as -1.
  bool lightTerminal = false;
  // Signals the child starts with ignored, as nohup or a shell's "&" leave them (every
  // other one has its default disposition).
  std::vector<int> ignoredSignals;
  // Signals the child starts with blocked, as a service manager or a shell's trap may
  // leave them (every other one unblocked).
  std::vector<int> blockedSignals;
  // The child's terminal left in O_NONBLOCK mode, as a parent program may leave it.
  bool nonBlockingTerminal = false;
};

// How the child ended. `ended` is false when a wait ran out before it did.
struct ExitResult {
  bool ended = false;
  bool exited = false;  // ended by exit(): `status` holds the exit status
  int status = 0;
  int signal = 0;       // ended by this signal
  std::string Describe() const;
};

// One cell of the emulated screen. Colours are PC colour numbers 0-15, -1 for the
// terminal's default colour, -2 for a colour that is no PC colour (256-colour, RGB).
struct ScreenCell {
  char32_t character = U' ';  // ' ' for an empty cell
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
};

struct CursorPosition {
  int column = 1;  // 1-based
  int row = 1;
  bool operator==(const CursorPosition&) const = default;
};

// The termios of the pty's slave side at one moment.
struct TerminalModes {
  bool valid = false;
  termios modes{};
  bool SameAs(const TerminalModes& other) const;  // flags, control characters, speeds
  std::string Describe() const;
};

class TerminalHarness {
 public:
  // Opens the pty, records its modes, forks and executes the program. Throws
  // std::runtime_error when the pty or the fork fails; a failed exec shows as exit 127.
  explicit TerminalHarness(const RunOptions& options);
  // Kills the child (SIGKILL) when it still runs, and always reaps it.
  ~TerminalHarness();
  TerminalHarness(const TerminalHarness&) = delete;
  TerminalHarness& operator=(const TerminalHarness&) = delete;

  // ---- Waiting ----
  // Drains the output until `predicate` holds (true) or the deadline passes or the
  // child has ended and its last output did not make it hold (false).
  bool WaitFor(const std::function<bool(const TerminalHarness&)>& predicate,
               Milliseconds deadline = kDefaultDeadline);
  // `text` (UTF-8) stands on the screen from (column, row).
  bool WaitForText(int column, int row, std::string_view text, Milliseconds deadline = kDefaultDeadline);
  // `text` stands anywhere on the screen (within one row).
  bool WaitForScreenContaining(std::string_view text, Milliseconds deadline = kDefaultDeadline);
  // Waits for the child's end, drains its last output and records the modes it left.
  ExitResult WaitForExit(Milliseconds deadline = kDefaultDeadline);
  // Drains what is there without waiting; true while the child runs.
  bool StillRunning();
  // Waits about `duration` while draining (for "nothing happens" checks only).
  void DrainFor(Milliseconds duration);
  // Waits until `condition` (about the child's process, say its state in /proc) holds,
  // without reading its output, so that what it writes piles up in the pty; false when
  // the deadline passes or the child ends first. Looks every millisecond or so.
  bool WaitWithoutReading(const std::function<bool()>& condition, Milliseconds deadline = kDefaultDeadline);

  // ---- Driving the child ----
  void SendKeys(std::string_view bytes);
  void SendSignal(int signalNumber);
  // New window size for the pty (TIOCSWINSZ, which sends SIGWINCH) and the emulator.
  // What the child wrote before is drained first, unless `drainFirst` is false (to let
  // its output pile up).
  void Resize(int rows, int columns, bool drainFirst = true);
  // The terminal hangs up, as when a terminal window is closed or a connection drops:
  // the pty's master side is closed (nothing more is read from it afterwards).
  void HangUp();
  // Bytes given straight to the emulator, as if the child had written them (e.g. to
  // probe the terminal once the child has ended).
  void FeedEmulator(std::string_view bytes);

  // ---- Reading the screen (column, row from (1, 1)) ----
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  ScreenCell Cell(int column, int row) const;
  std::string RowText(int row) const;  // the whole row, blanks included
  std::string RowText(int row, int firstColumn, int lastColumn) const;
  std::string ScreenText() const;  // every row, trailing blanks dropped, '\n' after each
  // Golden-file rendering: the characters in a frame, then the foreground, background
  // and blink grids (see the .cpp for the letters).
  std::string ScreenDump() const;
  CursorPosition Cursor() const;
  bool CursorVisible() const { return cursorVisible_; }
  int BellCount() const { return bellCount_; }
  // Every byte the child wrote so far, as written.
  const std::string& RawOutput() const { return rawOutput_; }

  // ---- Terminal state left behind ----
  // The emulator's autowrap mode (DECAWM), asked by a DECRQM request.
  bool AutowrapOn();
  // Writes columns + 1 letters from (1, 1) into the emulator and tells whether the last
  // one went to row 2. Changes the screen: use it after the other checks.
  bool LongLineWraps();
  // The emulator's pen: default colours, no blink, bold, reverse or underline.
  bool PenIsDefault() const;
  const TerminalModes& ModesBefore() const { return modesBefore_; }
  // Recorded when the child was reaped (invalid before).
  const TerminalModes& ModesAfter() const { return modesAfter_; }
  TerminalModes CurrentModes() const;
  pid_t Pid() const { return pid_; }

 private:
  void Start(const RunOptions& options);
  bool Pump(Milliseconds timeout);  // one poll round; true when bytes came
  void DrainAvailable();
  void Feed(const char* bytes, std::size_t length);
  bool TryReap();
  void Reaped(int waitStatus);

  int rows_;
  int columns_;
  int master_ = -1;
  int slave_ = -1;  // kept open: the pty stays readable and its modes readable after the end
  int pidfd_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  ExitResult exit_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  bool cursorVisible_ = true;
  int bellCount_ = 0;
  bool captureReplies_ = false;
  std::string replies_;
  std::string rawOutput_;
  TerminalModes modesBefore_;
  TerminalModes modesAfter_;

  friend struct HarnessCallbacks;
};

// A PC colour number (or -1, -2) as the letter the dumps use: '0'-'9', 'a'-'f', '.', '?'.
char ColorLetter(int color);

}  // namespace e2e

// The keyboard's modes and the terminal's own settings, taken and given back. Modes
// change with TCSANOW: at once, without waiting for the output to drain, which a stuck
// output would never do.
#include "system/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "system/output.h"
#include "system/run_end.h"

namespace {

constexpr int kKeyboardFd = 0;
constexpr int kOutputFd = 1;

struct TerminalHold {
  bool taken = false;
  bool keyboardModesChanged = false;
  termios foundModes{};
};
TerminalHold hold;

void ApplyKeyboardModes() {
  if (!isatty(kKeyboardFd) || tcgetattr(kKeyboardFd, &hold.foundModes) != 0) return;
  termios modes = hold.foundModes;
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  if (tcsetattr(kKeyboardFd, TCSANOW, &modes) == 0) hold.keyboardModesChanged = true;
}

void RestoreKeyboardModes() {
  if (!hold.keyboardModesChanged) return;
  tcsetattr(kKeyboardFd, TCSANOW, &hold.foundModes);
  hold.keyboardModesChanged = false;
}

}  // namespace

bool IsTerminal(int fd) { return isatty(fd) == 1; }

bool TerminalAddressable() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::string_view(term) != "" && std::string_view(term) != "dumb";
}

void TakeTerminal() {
  ApplyKeyboardModes();
  hold.taken = true;
  WriteOutOrStop(kOutputFd, "\x1b[?7l");
}

void GiveTerminalBack(int waitMs) {
  if (!hold.taken) return;
  hold.taken = false;
  RestoreKeyboardModes();
  WriteOutBeforeExit(kOutputFd, "\x1b[0m\x1b[?7h\x1b[?25h", waitMs);
}

bool TerminalTaken() { return hold.taken; }

bool ReadWindowSize(int& rows, int& columns) {
  winsize size{};
  if (ioctl(kOutputFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

/*
 * Switches the keyboard to key-by-key input and back, and answers questions about the terminal.
 * The modes found are kept in one record whose flag pairs the two calls: taking twice keeps the
 * first modes, giving back twice does nothing.
 */
#include "system/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace {

constexpr int kKeyboardFd = 0;
constexpr int kOutputFd = 1;

struct KeyboardModes {
  bool changed = false;
  termios found{};
};
KeyboardModes keyboard;

}  // namespace

bool IsTerminal(int fd) { return isatty(fd) == 1; }

bool TerminalAddressable() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::string_view(term) != "" && std::string_view(term) != "dumb";
}

void TakeKeyboardModes() {
  if (keyboard.changed || !isatty(kKeyboardFd) || tcgetattr(kKeyboardFd, &keyboard.found) != 0) return;
  termios modes = keyboard.found;
  // ISIG is left as found, so Ctrl-C can still raise its signal.
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  if (tcsetattr(kKeyboardFd, TCSANOW, &modes) == 0) keyboard.changed = true;
}

void GiveKeyboardModesBack() {
  if (!keyboard.changed) return;
  tcsetattr(kKeyboardFd, TCSANOW, &keyboard.found);
  keyboard.changed = false;
}

bool ReadWindowSize(int& rows, int& columns) {
  winsize size{};
  // A size of 0 counts as unknown; rows and columns then stay untouched.
  if (ioctl(kOutputFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

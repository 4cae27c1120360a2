// The console operations the phases call. Each one that touches the screen, the
// keyboard or the clock first acts on pending signals, then changes the model, then (on
// a real terminal) presents what changed; the colour operations only set the colours.
#include <fcntl.h>

#include <cerrno>

#include "console/console_internal.h"
#include "text/run_end.h"

namespace {

bool started = false;
ConsoleOutput shownOn = ConsoleOutput::Terminal;

// A standard descriptor the caller closed is filled with /dev/null, so that no file the
// program opens later can take its place (and be read as the keyboard, say). A closed
// standard output is a failure of its own: nothing could be shown.
void GuardStandardDescriptors() {
  bool outputClosed = fcntl(1, F_GETFD) < 0;
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) < 0) open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  if (outputClosed) StopOnSystemFailure("écriture sur", "la sortie standard", EBADF);
}

}  // namespace

ConsoleOutput ConsoleShownOn() { return shownOn; }

// The signals are caught before the terminal's first write: a pipe nobody reads must
// fail that write (and have the keyboard given back) instead of killing the process.
void InitConsole(ConsoleOutput output) {
  shownOn = output;
  ResetConsoleModel();
  GuardStandardDescriptors();
  started = true;
  CatchSignals();
  if (output == ConsoleOutput::Terminal) StartTerminal();
}

void ShutdownConsole(ConsoleEnd end) {
  if (!started) return;
  started = false;
  if (TerminalActive()) {
    ReportCutScreen();
    constexpr int kHurriedWaitMs = 250;
    StopTerminal(end.screenLeftFull && !Report().empty(), end.hurried ? kHurriedWaitMs : -1);
  }
  ReleaseSignals();
}

void ClearScreen() {
  ActOnPendingSignals();
  ModelClear();
  PresentChanges();
}

void MoveCursor(std::uint8_t column, std::uint8_t row) {
  ActOnPendingSignals();
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  console.cursorColumn = column;
  console.cursorRow = row;
  PresentChanges();
}

void SetTextColor(std::uint8_t color) {
  console.current.foreground = static_cast<std::uint8_t>(color % 16);
  console.current.blink = color >= 16;
}

void SetBackColor(std::uint8_t color) {
  console.current.background = static_cast<std::uint8_t>(color & 7);
}

void RestoreNormalColors() { console.current = console.normal; }

void UseTerminalColors() {
  console.normal = CellColors{kDefaultColor, kDefaultColor, false};
  console.current = console.normal;
}

void InsertLine() {
  ActOnPendingSignals();
  ModelInsertLine();
  PresentChanges();
}

void PauseMs(std::uint16_t milliseconds) {
  ActOnPendingSignals();
  SleepMs(milliseconds);
}

void WriteText(std::string_view text) {
  ActOnPendingSignals();
  for (char byte : text) ModelWriteByte(static_cast<unsigned char>(byte));
  PresentChanges();
}

void WriteText(char character) { WriteText(std::string_view(&character, 1)); }

void WriteLine(std::string_view text) {
  ActOnPendingSignals();
  for (char byte : text) ModelWriteByte(static_cast<unsigned char>(byte));
  ModelNewLine();
  PresentChanges();
}

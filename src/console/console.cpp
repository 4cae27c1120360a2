// The console operations the phases call. Each one that touches the screen, the
// keyboard or the clock first keeps up with the signals, then changes the model, then (on
// a real terminal) presents what changed; the colour operations only set the colours.
#include "console/console_internal.h"
#include "run/report.h"
#include "run/wait.h"

namespace {

bool started = false;

}  // namespace

void InitConsole(ScreenWay output, ConsoleColors colors, Writer& out) {
  ShowConsoleOn(output, out);
  ResetConsoleModel();
  started = true;
  if (output == ScreenWay::Terminal) StartTerminal(colors);
}

void ShutdownConsole(ConsoleEnd end) {
  if (!started) return;
  started = false;
  if (end.interrupted) {
    ModelWriteByte('^');
    ModelWriteByte('C');
    ModelNewLine();
  }
  if (TerminalActive()) {
    ReportCutScreen();
    StopTerminal(end.screenLeftFull);
  }
}

void KeepUpWithSignals() {
  // Signals come first, so that a redraw they make due is not left to the next operation.
  ActOnSignals();
  RedrawIfDue();
}

void ClearScreen() {
  KeepUpWithSignals();
  ModelClear();
  PresentChanges();
}

void MoveCursor(std::uint8_t column, std::uint8_t row) {
  KeepUpWithSignals();
  // A position off the screen, such as column 81, leaves the cursor where it was.
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  console.cursorColumn = column;
  console.cursorRow = row;
  PresentChanges();
}

void SetTextColor(std::uint8_t color) {
  // Colours from 16 up blink: 20 gives foreground 4, blinking. kDefaultColor cannot be set this
  // way, since 255 becomes 15, blinking.
  console.current.foreground = static_cast<std::uint8_t>(color % 16);
  console.current.blink = color >= 16;
}

void SetBackColor(std::uint8_t color) {
  // Only the low three bits count, so 12 gives 4.
  console.current.background = static_cast<std::uint8_t>(color & 7);
}

void RestoreNormalColors() { console.current = console.normal; }

void UseTerminalColors() {
  console.normal = CellColors{kDefaultColor, kDefaultColor, false};
  console.current = console.normal;
}

void InsertLine() {
  KeepUpWithSignals();
  ModelInsertLine();
  PresentChanges();
}

void PauseMs(std::uint16_t milliseconds) {
  KeepUpWithSignals();
  SleepMs(milliseconds);
}

void WriteText(std::string_view text) {
  KeepUpWithSignals();
  // Where char is signed, CP437 bytes above 127 would be negative without the cast.
  for (char byte : text) ModelWriteByte(static_cast<unsigned char>(byte));
  PresentChanges();
}

void WriteEllipsis() {
  KeepUpWithSignals();
  ModelWriteGlyph(kEllipsisGlyph);
  PresentChanges();
}

void WriteText(char character) { WriteText(std::string_view(&character, 1)); }

void WriteLine(std::string_view text) {
  KeepUpWithSignals();
  for (char byte : text) ModelWriteByte(static_cast<unsigned char>(byte));
  // The line end joins the text in the model before the one PresentChanges, so both are presented
  // together.
  ModelNewLine();
  PresentChanges();
}

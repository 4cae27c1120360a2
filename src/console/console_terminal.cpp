// The real terminal mirrors the model. Every byte the program sends to a terminal is
// built here; the system only sets the keyboard's modes (system/terminal.h). The
// sequences sent, on standard output:
//   CSI ?7l              autowrap off when the terminal is taken, and again after a
//                        stop for Ctrl-Z: the terminal never wraps or scrolls by itself
//   CSI 0m CSI H CSI 2J  a first or renewed picture: pen reset, whole terminal cleared
//   CSI row;col H        absolute cursor moves, before each run of changed cells and to
//                        leave the cursor where the model has it
//   CSI 0;..m            SGR colours: PC colours 0-7 as ANSI 30-37 / 40-47 (the two
//                        orders differ: PC 1 blue is ANSI 4, PC 4 red is ANSI 1, PC 3
//                        cyan is ANSI 6, PC 6 brown is ANSI 3), PC 8-15 as the bright
//                        foregrounds 90-97, blink as 5; the terminal's own default
//                        colours (those of the screens that leave the run) as no
//                        colour parameter after the reset, as SGR 39 / 49 would
//                        give them. Drawn without colours (ConsoleColors::None), the
//                        same sequences carry no colour parameter: CSI 0m, or CSI 0;5m
//                        for blink
//   BEL                  the bell byte of the model
//   CSI 25;1H CR LF      at an end that leaves the screen full: the cursor on a
//                        new line below the screen first
//   CSI 0m CSI ?7h CSI ?25h   the terminal given back, at the end and before a stop for
//                        Ctrl-Z: pen reset, autowrap on, cursor shown
// (The run's floor carries out a stop for Ctrl-Z with the bytes of the console given it.)
// and each cell's glyph as UTF-8 (its CP437 glyph, or "…"), so a byte from a file never
// reaches the terminal raw. A terminal larger than 80x25 shows the screen at its top
// left; a smaller one is clipped. Each present is one write (or a few, for a whole new
// picture), through the console's writer (run/writer.h), which the end of the run holds
// up only as long as the end allows.
#include <cstdio>

#include "console/console_internal.h"
#include "run/wait.h"
#include "run/writer.h"
#include "run/report.h"
#include "run/signal_actions.h"
#include "system/terminal.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace {

struct TerminalMirror {
  bool active = false;
  int rows = kScreenRows;
  int columns = kScreenColumns;
  // The fewest rows and columns the terminal had during the run, each on its own.
  int fewestRows = kScreenRows;
  int fewestColumns = kScreenColumns;
  Cell shown[kScreenRows][kScreenColumns];
  bool shownValid = false;  // false: the next present draws a whole new picture
  bool colorsShown = true;  // false: no SGR colour parameter is ever sent
  CellColors pen;           // colours the terminal writes with now
  int cursorColumn = 0;     // 0: not known
  int cursorRow = 0;
  std::uint32_t bellsRung = 0;  // the model's count of bells when they were last rung
};

TerminalMirror terminal;

constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kNewPicture = "\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kBelowScreen = "\x1b[25;1H\r\n";
constexpr std::string_view kGiveBack = "\x1b[0m\x1b[?7h\x1b[?25h";

void Emit(std::string_view bytes) { Put(ConsoleWriter(), bytes); }

void EmitNumber(int value) {
  char digits[12];
  int length = std::snprintf(digits, sizeof digits, "%d", value);
  Emit(std::string_view(digits, static_cast<std::size_t>(length)));
}

void EmitCursorMove(int column, int row) {
  Emit("\x1b[");
  EmitNumber(row);
  Emit(";");
  EmitNumber(column);
  Emit("H");
  terminal.cursorColumn = column;
  terminal.cursorRow = row;
}

// The pen of `colors`. Without colours the pen is only reset (and blinks), so that every
// cell stands in the terminal's own colours; the mirror still follows the model's
// colours, so that the cells, moves and bells sent are those of a coloured screen.
void EmitPen(const CellColors& colors) {
  Emit("\x1b[0");
  if (terminal.colorsShown && colors.foreground != kDefaultColor) {
    int pc = colors.foreground;
    Emit(";");
    EmitNumber(pc < 8 ? 30 + kAnsiOfPc[pc] : 90 + kAnsiOfPc[pc - 8]);
  }
  if (terminal.colorsShown && colors.background != kDefaultColor) {
    Emit(";");
    EmitNumber(40 + kAnsiOfPc[colors.background & 7]);
  }
  if (colors.blink) Emit(";5");
  Emit("m");
  terminal.pen = colors;
}

void EmitGlyph(std::uint16_t character) { Emit(GlyphUtf8(character)); }

// The window size as the terminal tells it (80x25 when it does not), and the fewest
// rows and columns seen.
void MeasureWindow() {
  if (ReadWindowSize(terminal.rows, terminal.columns)) {
    if (terminal.rows < terminal.fewestRows) terminal.fewestRows = terminal.rows;
    if (terminal.columns < terminal.fewestColumns) terminal.fewestColumns = terminal.columns;
  } else {
    terminal.rows = kScreenRows;
    terminal.columns = kScreenColumns;
  }
}

// A whole new picture: the terminal is cleared to its default colours, which is what
// the mirror then believes it shows.
void StartPicture() {
  Emit(kNewPicture);
  for (auto& row : terminal.shown)
    for (Cell& cell : row) cell = Cell{' ', CellColors{kDefaultColor, kDefaultColor, false}};
  terminal.pen = CellColors{kDefaultColor, kDefaultColor, false};
  terminal.cursorColumn = 1;
  terminal.cursorRow = 1;
  terminal.shownValid = true;
}

void SendChangedCells() {
  int rows = terminal.rows < kScreenRows ? terminal.rows : kScreenRows;
  int columns = terminal.columns < kScreenColumns ? terminal.columns : kScreenColumns;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = console.cells[row - 1][column - 1];
      Cell& shown = terminal.shown[row - 1][column - 1];
      if (cell == shown) continue;
      if (terminal.cursorColumn != column || terminal.cursorRow != row) EmitCursorMove(column, row);
      if (!(terminal.pen == cell.colors)) EmitPen(cell.colors);
      EmitGlyph(cell.character);
      shown = cell;
      // After the last column the terminal's cursor stays put (autowrap is off).
      terminal.cursorColumn = column < terminal.columns ? column + 1 : 0;
    }
  }
}

// What changed since the last present, and the cursor where the model has it, into the
// buffer.
void ComposeChanges() {
  if (!terminal.shownValid) StartPicture();
  SendChangedCells();
  // Many bells in one present ring once.
  if (terminal.bellsRung != console.bellsRung) Emit("\a");
  terminal.bellsRung = console.bellsRung;
  bool cursorVisible = console.cursorColumn <= terminal.columns && console.cursorRow <= terminal.rows;
  if (cursorVisible && (terminal.cursorColumn != console.cursorColumn || terminal.cursorRow != console.cursorRow))
    EmitCursorMove(console.cursorColumn, console.cursorRow);
}

}  // namespace

bool TerminalActive() { return terminal.active; }

void StartTerminal(ConsoleColors colors) {
  terminal.active = true;
  terminal.colorsShown = colors == ConsoleColors::Shown;
  terminal.fewestRows = kScreenRows;
  terminal.fewestColumns = kScreenColumns;
  terminal.shownValid = false;
  terminal.bellsRung = console.bellsRung;
  TakeKeyboardModes();
  HoldTerminalForStops(ConsoleWriter(), kGiveBack, kAutowrapOff);
  MeasureWindow();
  Emit(kAutowrapOff);
  Flush(ConsoleWriter());
}

// The keyboard's modes come back first, at once; then, after what a signal left held,
// in one write that the end of the run may cut short, what the model holds beyond the
// terminal (the interrupt key's "^C"), the line below the screen and the rest of the
// terminal as found.
void StopTerminal(bool belowScreen) {
  if (!terminal.active) return;
  EndTerminalHold();
  GiveKeyboardModesBack();
  ComposeChanges();
  if (belowScreen) Emit(kBelowScreen);
  Emit(kGiveBack);
  terminal.active = false;
  Flush(ConsoleWriter());
}

void RedrawIfDue() {
  if (TakeRedrawDue()) RedrawTerminal();
}

void RedrawTerminal() {
  if (!terminal.active) return;
  MeasureWindow();
  terminal.shownValid = false;
  PresentChanges();
}

namespace {

// "60 colonnes sur 80", "1 ligne sur 25": the word agrees with the number before it.
void AppendShortfall(ReportLine& line, int had, std::string_view one, std::string_view many, int needed) {
  line.Append(FormatInteger(had, 0).View());
  line.Append(' ');
  line.Append(had < 2 ? one : many);
  line.Append(" sur ");
  line.Append(FormatInteger(needed, 0).View());
}

}  // namespace

// "…n'avait que 60 colonnes sur 80 et 20 lignes sur 25", naming only what was short.
void ReportCutScreen() {
  bool fewColumns = terminal.fewestColumns < kScreenColumns;
  bool fewRows = terminal.fewestRows < kScreenRows;
  if (!fewColumns && !fewRows) return;
  ReportLine line("l'écran a été coupé, le terminal n'avait par moments que ");
  if (fewColumns) AppendShortfall(line, terminal.fewestColumns, "colonne", "colonnes", kScreenColumns);
  if (fewColumns && fewRows) line.Append(" et ");
  if (fewRows) AppendShortfall(line, terminal.fewestRows, "ligne", "lignes", kScreenRows);
  AddReportLine(line);
}

void PresentChanges() {
  if (!terminal.active) return;
  ComposeChanges();
  Flush(ConsoleWriter());
}

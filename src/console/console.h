// The text console: an 80x25 screen of CP437 cells with a cursor and colours, and the
// keyboard. A cell holds a CP437 byte or the screen's one glyph beyond code page 437,
// "…", which ends a name cut to its room. The in-memory model (`console`) is the truth;
// on a real terminal every operation ends by sending the cells that changed
// (console_terminal.cpp says how), and without one the screen goes out as text once the
// prompt is reached (console_text.cpp).
// Positions are (column, row) from (1, 1) at the top left.
// May touch: `console`, the console's writer, the keyboard's modes and standard input (a
// drawn screen), the terminal held for Ctrl-Z stops (run/wait.h), the report (a cut
// screen); each operation acts on the signals that came, which may end the run, as does
// a failed write (StopOnWriteFailure).
#pragma once

#include <cstdint>
#include <string_view>

#include "run/writer.h"
#include "text/bounded_string.h"

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// The terminal's own default colour (SGR 39 / 49): distinct from every numbered colour.
constexpr std::uint8_t kDefaultColor = 0xFF;

// The normal colours while the screen is drawn: light grey on black, as on a PC screen,
// whatever colours the terminal has by default (a light terminal would show white text
// on white). Once the screen is left they become the terminal's own (UseTerminalColors).
constexpr std::uint8_t kNormalForeground = 7;
constexpr std::uint8_t kNormalBackground = 0;

struct CellColors {
  std::uint8_t foreground = kDefaultColor;  // 0-15 or kDefaultColor
  std::uint8_t background = kDefaultColor;  // 0-7 or kDefaultColor
  bool blink = false;
  bool operator==(const CellColors&) const = default;
};

// The cell character of "…" (U+2026 on the terminal and in the text), past the 256 bytes
// of code page 437.
constexpr std::uint16_t kEllipsisGlyph = 256;

struct Cell {
  std::uint16_t character = ' ';  // a CP437 byte, or kEllipsisGlyph
  CellColors colors;
  bool operator==(const Cell&) const = default;
};

struct ConsoleModel {
  Cell cells[kScreenRows][kScreenColumns];  // cells[row - 1][column - 1]
  int cursorColumn = 1;
  int cursorRow = 1;
  CellColors current;
  CellColors normal;
  std::uint32_t bellsRung = 0;  // bells written so far (wrapping); the terminal rings them
};

extern ConsoleModel console;

constexpr std::size_t kKeyboardLineCapacity = 126;
using KeyboardLine = BoundedString<kKeyboardLineCapacity>;

// Where the screen is shown.
enum class ScreenWay : std::uint8_t {
  Terminal,  // standard output is a terminal: the screen is drawn on it as it changes
  // A terminal that cannot place its cursor (TERM unset, empty or dumb): nothing is sent
  // and nothing paused while the run goes on; the 25 rows are written as text when the
  // prompt is reached, and Enter is waited for.
  TextOnTerminal,
  // Standard output is no terminal (a file, a pipe): the rows as on a terminal that
  // cannot place its cursor, but no key is waited for, since nobody sees the prompt.
  Text,
};

// Whether a terminal is sent the screen's colours.
enum class ConsoleColors : std::uint8_t {
  Shown,  // the PC colours, as SGR colour parameters
  None,   // no colour parameter at all: every cell in the terminal's own colours, the
          // characters, cursor moves, bells and closing sequences as with colours
};

// Starts the console, with the normal colours, writing through `out` (standard output's
// writer). On a terminal it also takes the terminal (the keyboard in non-canonical mode
// without echo, held for Ctrl-Z stops, and autowrap off, sent at once) and draws in
// `colors`; in the other two ways the terminal's modes are never touched and no colour is
// ever sent. Called once, first, once the driver has caught the signals.
void InitConsole(ScreenWay output, ConsoleColors colors, Writer& out);

// How a run's end lets the console give the terminal back.
struct ConsoleEnd {
  // The run ended on a drawn screen, not a cleared one: the cursor goes on a new line
  // below it, so that the shell's prompt and a report to follow cannot be mistaken for
  // part of the screen.
  bool screenLeftFull = false;
  // The run ended by the interrupt key: "^C" and a line end are written at the cursor
  // first.
  bool interrupted = false;
};

// Gives the terminal back as it was found: modes at once, then autowrap, cursor and
// colours as far as the output takes them before the run's last writes' deadline (a
// failed write ends it through StopOnWriteFailure, the modes being back). Safe to call
// more than once and when InitConsole was never called. When the terminal was ever
// smaller than the screen during the run, adds a line saying so to the report.
void ShutdownConsole(ConsoleEnd end = {});

// Every cell blank in the current colours, the cursor at (1, 1).
void ClearScreen();
// The cursor to (column, row); a place off the screen is ignored.
void MoveCursor(std::uint8_t column, std::uint8_t row);
// The current colours, for the cells written next: a foreground of color % 16, blinking
// from 16 on; a background of color & 7. Nothing is drawn.
void SetTextColor(std::uint8_t color);
void SetBackColor(std::uint8_t color);
// The normal colours back as the current ones.
void RestoreNormalColors();
// The normal colours, and the current ones, become the terminal's own default colours:
// for the screens that leave the run (the last clear, a fatal message), so that the
// shell looks as it did. Only a clear shows it on cells already drawn.
void UseTerminalColors();
// The rows from the cursor's down move one row down, the last one lost; the cursor's row
// becomes blank in the current colours.
void InsertLine();
// A pause beside the signals, only where a terminal draws the screen.
void PauseMs(std::uint16_t milliseconds);
// Each byte at the cursor in the current colours, the cursor moving on, wrapping after
// column 80 and scrolling from row 25; bytes 7, 8, 10 and 13 act (a bell, one column
// back, one row down, column 1). WriteLine then takes the cursor to the next row.
void WriteText(std::string_view text);
void WriteText(char character);
void WriteLine(std::string_view text);
// "…" at the cursor, which moves on as after any glyph.
void WriteEllipsis();
// Without a terminal that draws the screen, first writes its 25 rows as text on standard
// output; in the Text way it then reads nothing and gives an empty line.
KeyboardLine ReadKeyboardLine();

// True when the last ReadKeyboardLine on a drawn screen ended because the input ended
// (a standard input at its end, or one that cannot be read), with no key to read: no
// Enter was pressed, and nobody may have seen the screen.
bool KeyboardEndedWithoutEnter();

// Rows 1 to `lastRow` of the screen as UTF-8 text through the console's writer: each
// cell's glyph, each row without its trailing blanks and ended by a line feed. A failed
// write ends the run through StopOnWriteFailure.
void WriteScreenText(int lastRow);

// The same rows, each handed to `out` whole, and not flushed: for an output that writes
// the screen as a part of its own (the mail).
void PutScreenRows(Writer& out, int lastRow);

// The last row that holds anything but blanks; 0 when the screen is blank.
int LastWrittenRow();

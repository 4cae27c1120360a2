// What the console's own files share and nobody else may call: the model-level writes,
// the terminal mirror, keeping up with signals and the pauses. (The unit tests' console,
// tests/support/console_test_hooks.cpp, uses it too.)
#pragma once

#include <cstdint>

#include "console/console.h"

// ---- Where the screen goes (console_destination.cpp) ----
// The way the console shows its screen and the writer it writes through, from
// InitConsole on (Terminal and no writer before it).
void ShowConsoleOn(ScreenWay output, Writer& out);
ScreenWay ConsoleShownOn();
Writer& ConsoleWriter();

// ---- Model (console_model.cpp): change `console` only, never the terminal ----
void ResetConsoleModel();  // a blank screen in the normal colours, light grey on black
void ModelClear();
void ModelWriteByte(unsigned char byte);
void ModelWriteGlyph(std::uint16_t glyph);  // a cell's character at the cursor, nothing acting
// The UTF-8 form of a cell's character: its CP437 glyph, or "…".
std::string_view GlyphUtf8(std::uint16_t character);
void ModelNewLine();  // cursor to column 1 of the next row, scrolling from row 25
void ModelInsertLine();
void ModelEraseBack();  // the cell before the cursor becomes blank, cursor on it

// ---- Terminal mirror (console_terminal.cpp) ----
bool TerminalActive();
// The keyboard's modes taken, held for stops, window size read, autowrap off sent at
// once; the screen to be drawn in `colors`.
void StartTerminal(ConsoleColors colors);
// The terminal back as found: the keyboard's modes at once; then what the model holds
// and the terminal not yet (a "^C"), the cursor on a new line below the screen when
// `belowScreen`, the pen, autowrap and the cursor, as far as the output takes them.
void StopTerminal(bool belowScreen);
void RedrawTerminal();      // size read again, whole screen redrawn
// A redraw that a continue, a resize or a stop made due (run/signal_actions.h).
void RedrawIfDue();
void ReportCutScreen();     // a report line when the terminal was ever smaller than 80x25
void PresentChanges();      // sends what changed since the last present, in one write,
                            // and rings the bell once when bells were written since

// ---- Signals (console.cpp) ----
// What a signal does is the run's floor's (run/signal_actions.h): an ending signal or the
// interrupt key ends the run, Ctrl-Z stops it with the terminal given back. What is left
// for the console is the redraw that makes due (RedrawIfDue).
// At the start of each operation that touches the screen, the keyboard or the clock:
// the signals that came are acted on (ActOnSignals), then a redraw due is done.
void KeepUpWithSignals();

// ---- Waiting (console_sleep.cpp) ----
// Sleeps `milliseconds` (0: returns at once) beside the signals; a redraw that one of
// them makes due is done on the way. Kept out of the console's library: the program
// links console_sleep.cpp, while tests link one that only counts the pauses, so that
// they run without waiting.
void SleepMs(std::uint16_t milliseconds);

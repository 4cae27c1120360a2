// What the console's own files share and nobody else may call: the model-level writes,
// the terminal mirror, the pending signals and the pauses. (The unit tests' console,
// tests/support/console_test_hooks.cpp, uses it too.)
#pragma once

#include <cstdint>

#include "console/console.h"
#include "text/run_end.h"

// The way the console shows its screen, from InitConsole on (Terminal before it).
ConsoleOutput ConsoleShownOn();

// ---- Model (console_model.cpp): change `console` only, never the terminal ----
void ResetConsoleModel();  // a blank screen in the normal colours, light grey on black
void ModelClear();
void ModelWriteByte(unsigned char byte);
void ModelNewLine();  // cursor to column 1 of the next row, scrolling from row 25
void ModelInsertLine();
void ModelEraseBack();  // the cell before the cursor becomes blank, cursor on it

// ---- Terminal mirror (console_terminal.cpp) ----
bool TerminalActive();
void StartTerminal();       // modes, autowrap off, window size
// The terminal back as found: what the model holds and the terminal not yet (a "^C"),
// the cursor on a new line below the screen when `belowScreen`, the modes, the pen,
// autowrap and the cursor; the output is waited for at most `waitMs` at each stall (-1:
// as long as it takes), and nothing ends the run on the way.
void StopTerminal(bool belowScreen, int waitMs);
void SuspendTerminal();     // before the process stops (Ctrl-Z)
void ResumeTerminal();      // after it continues: modes again, whole screen redrawn
void RedrawTerminal();      // size read again, whole screen redrawn
void ReportCutScreen();     // a report line when the terminal was ever smaller than 80x25
void PresentChanges();      // sends what changed since the last present, in one write,
                            // and rings the bell once when bells were written since

// ---- Signals (console_signals.cpp) ----
void CatchSignals();
void ReleaseSignals();
// ActOnPendingSignals and EndRunIfSignalled (declared in text/run_end.h) act on them:
// SIGTERM/SIGHUP/SIGQUIT end the run by that signal, the interrupt key puts "^C" and a
// line end in the model and ends it with 255, Ctrl-Z stops the process with the terminal
// given back, resize and continue redraw the screen. Signals the parent left ignored
// are not caught.

// ---- Waiting (console_sleep.cpp) ----
// Sleeps `milliseconds` (0: returns at once), acting on the signals that cut it short.
// Kept out of the console's library: the program links console_sleep.cpp, while tests
// link one that only counts the pauses, so that they run without waiting.
void SleepMs(std::uint16_t milliseconds);

// The terminal the screen is drawn on, as the run holds it. While the run holds it, the
// keyboard is in non-canonical mode without echo (when standard input is a terminal) and
// autowrap is off; it is given back as found before the process stops (Ctrl-Z) or ends,
// and taken again after `fg`. The sequences sent here, on standard output:
//   CSI ?7l              autowrap off, when the terminal is taken
//   CSI 0m CSI ?7h CSI ?25h   pen reset, autowrap on, cursor shown, when it is given back
// The console sends everything else (console_terminal.cpp).
// May touch: the modes of standard input, standard output, the environment's TERM; may
// end the run.
#pragma once

bool IsTerminal(int fd);

// False when TERM says the terminal cannot move its cursor or take colours: TERM unset,
// empty or "dumb" (an editor's shell buffer, some job logs).
bool TerminalAddressable();

// Takes the terminal: the keyboard's modes as found are kept, then changed; autowrap is
// turned off. A failed write ends the run (StopOnWriteFailure).
void TakeTerminal();

// Gives the terminal back: the keyboard's modes at once, then the pen, autowrap and the
// cursor as far as the output takes them, waiting at most `waitMs` at each stall (-1: as
// long as it takes). Nothing ends the run on the way. Does nothing when not taken.
void GiveTerminalBack(int waitMs);

// True from TakeTerminal to GiveTerminalBack.
bool TerminalTaken();

// The window's size, when standard output is a terminal that tells it.
bool ReadWindowSize(int& rows, int& columns);

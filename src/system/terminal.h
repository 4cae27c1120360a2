// The terminal's modes: the keyboard's termios while the run holds it, and the window's
// size. No byte is sent to the terminal here; the console sends them all. Modes change
// with TCSANOW: at once, without waiting for the output to drain, which a stuck output
// would never do.
// May touch: the modes of standard input; reads standard output's window size and the
// environment's TERM.
#pragma once

bool IsTerminal(int fd);

// False when TERM says the terminal cannot move its cursor or take colours: TERM unset,
// empty or "dumb" (an editor's shell buffer, some job logs).
bool TerminalAddressable();

// When standard input is a terminal: keeps its modes as found, then turns off canonical
// mode and echo, so that keys come one by one and unseen.
void TakeKeyboardModes();

// The keyboard's modes as TakeKeyboardModes found them; nothing when they were not changed.
void GiveKeyboardModesBack();

// The window's size, when standard output is a terminal that tells it.
bool ReadWindowSize(int& rows, int& columns);

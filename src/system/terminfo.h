// What the terminal's terminfo entry says of its colours, read through ncurses' terminfo
// library; and whether the user asked for no colour at all (NO_COLOR).
// May touch: reads the environment (TERM, TERMINFO, TERMINFO_DIRS, NO_COLOR) and the
// terminfo database; never writes to the terminal.
#pragma once

// The colours of TERM's terminfo entry.
struct TerminfoColors {
  bool found = false;  // TERM named an entry that could be read
  int colors = 0;      // its "colors" number; 0 when it has none (vt100, xterm-mono)
};

// Reads TERM's entry once. Its files are read only here, before the signals are caught,
// so that no later call of the run can wait on them; nothing of the entry is kept.
TerminfoColors ReadTerminfoColors();

// True when NO_COLOR is set and not empty.
bool NoColorAsked();

// The program's main sequence: every phase once, in a fixed order, and the exit status.
// May touch: the whole run: configRequest, the signals, the console and the terminal,
// standard output and standard error (the report last of all), and through the phases
// every record of the program.
#pragma once

// Runs the program with main's arguments; returns the exit status (a run ended by a
// terminating signal ends by that signal once the terminal is given back).
int RunZentik(int argc, char** argv);

// FatalStop, declared on the ground floor (text/run_end.h) for every phase: the screen
// cleared in the normal colours (in effect wherever it is called), the message lines
// from row 1, status 1. The screen is left here, so the normal colours are the
// terminal's own from the clear on: the message stays in the colours of the shell.
#include "console/console.h"
#include "text/run_end.h"

void FatalStop(std::string_view line) {
  UseTerminalColors();
  ClearScreen();
  WriteLine(line);
  EndRun(kStatusFatalMessage);
}

void FatalStop(std::string_view firstLine, std::string_view secondLine) {
  UseTerminalColors();
  ClearScreen();
  WriteLine(firstLine);
  WriteLine(secondLine);
  EndRun(kStatusFatalMessage);
}

// FatalStop, declared on the ground floor (text/run_end.h) for every phase: the screen
// cleared in the colours in effect (the normal ones wherever it is called), the message
// lines from row 1, status 1.
#include "console/console.h"
#include "text/run_end.h"

void FatalStop(std::string_view line) {
  ClearScreen();
  WriteLine(line);
  EndRun(kStatusFatalMessage);
}

void FatalStop(std::string_view firstLine, std::string_view secondLine) {
  ClearScreen();
  WriteLine(firstLine);
  WriteLine(secondLine);
  EndRun(kStatusFatalMessage);
}

// FatalStop: the screen cleared in the colours in effect (the normal ones wherever it is
// called), the message lines from row 1, status 1.
#include "app/fatal_stop.h"

#include "app/run_end.h"
#include "console/console.h"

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

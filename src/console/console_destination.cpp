// Where the console's screen goes: the way it is shown and the writer of standard output
// it writes through, set once by InitConsole.
#include "console/console_internal.h"

namespace {

struct ConsoleOutputWay {
  ScreenWay shownOn = ScreenWay::Terminal;
  Writer* writer = nullptr;
};
ConsoleOutputWay way;

}  // namespace

void ShowConsoleOn(ScreenWay output, Writer& out) {
  way.shownOn = output;
  way.writer = &out;
}

ScreenWay ConsoleShownOn() { return way.shownOn; }

Writer& ConsoleWriter() { return *way.writer; }

// Where the console's screen goes: the way it is shown and the writer of standard output
// it writes through, set once by InitConsole.
#include "console/console_internal.h"

namespace {

struct ConsoleOutputWay {
  ConsoleOutput shownOn = ConsoleOutput::Terminal;
  Writer* writer = nullptr;
};
ConsoleOutputWay way;

}  // namespace

void ShowConsoleOn(ConsoleOutput output, Writer& out) {
  way.shownOn = output;
  way.writer = &out;
}

ConsoleOutput ConsoleShownOn() { return way.shownOn; }

Writer& ConsoleWriter() { return *way.writer; }

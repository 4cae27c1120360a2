// The driver: starts the console, runs the phases in their order, and turns every way a
// run can end into an exit status, with the terminal given back first.
#include "app/driver.h"

#include <signal.h>
#include <unistd.h>

#include "analysis/log_scanner.h"
#include "analysis/results_display.h"
#include "config/command_line.h"
#include "text/run_end.h"
#include "app/wait_for_enter.h"
#include "config/config_display.h"
#include "config/config_reader.h"
#include "console/console.h"
#include "screen/title_screen.h"

namespace {

// The configuration file is closed only once its summary is on the screen, and the log
// only once the results are.
void RunPhases() {
  ShowTitleScreen();
  OpenConfig();
  ReadConfig();
  ShowConfig();
  CloseConfig();
  OpenLog();
  ScanLog();
  ShowResults();
  CloseLog();
  WaitForEnter();
}

void WriteReport() {
  std::string_view report = SystemFailureReport();
  if (report.empty()) return;
  ssize_t ignored = write(2, report.data(), report.size());
  ignored = write(2, "\n", 1);
  (void)ignored;
}

}  // namespace

int RunZentik(int argc, char** argv) {
  SetCommandLine(argc, argv);
  try {
    InitConsole();
    RunPhases();
    ShutdownConsole();
    return kStatusNormal;
  } catch (const RunEnded& end) {
    ShutdownConsole(!SystemFailureReport().empty());
    WriteReport();
    if (end.signalNumber != 0) {
      signal(end.signalNumber, SIG_DFL);
      raise(end.signalNumber);
    }
    return end.status;
  }
}

// The driver: starts the console, runs the phases in their order, and turns every way a
// run can end into an exit status, with the terminal given back first.
#include "app/driver.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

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

// The report on standard error, best effort: the run is over, and nothing is left to
// tell a failure to.
void WriteReport() {
  std::string_view report = Report();
  while (!report.empty()) {
    ssize_t written = write(2, report.data(), report.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    report.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

int RunZentik(int argc, char** argv) {
  SetCommandLine(argc, argv);
  RunEnded end{kStatusNormal, 0};
  try {
    InitConsole();
    RunPhases();
  } catch (const RunEnded& early) {
    end = early;
  }
  // A normal end and a fatal stop leave a cleared screen; any other end leaves it full.
  ShutdownConsole(end.status != kStatusNormal && end.status != kStatusFatalMessage);
  WriteReport();
  if (end.signalNumber != 0) {
    signal(end.signalNumber, SIG_DFL);
    raise(end.signalNumber);
  }
  return end.status;
}

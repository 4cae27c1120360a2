// The driver: reads its options, starts the console, runs the phases in their order, and
// turns every way a run can end into an exit status, with the terminal given back first.
#include "app/driver.h"

#include <signal.h>
#include <unistd.h>

#include "analysis/call_list.h"
#include "analysis/log_scanner.h"
#include "analysis/results_display.h"
#include "app/options.h"
#include "app/usage.h"
#include "app/wait_for_enter.h"
#include "config/command_line.h"
#include "config/config_display.h"
#include "config/config_reader.h"
#include "console/console.h"
#include "screen/title_screen.h"
#include "text/run_end.h"
#include "text/write_out.h"

namespace {

// The screen run. The configuration file is closed only once its summary is on the
// screen, and the log only once the results are.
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

// The run of --csv: the same reading, checks and scan, every call listed, no screen.
void RunCallList() {
  OpenConfig();
  ReadConfig();
  CloseConfig();
  OpenLog();
  callList.active = true;
  StartCallList();
  ScanLog();
  EndCallList();
  CloseLog();
}

// The report on standard error, best effort: the run is over, and nothing is left to
// tell a failure to.
void WriteReport() { WriteOutBeforeExit(2, Report(), -1); }

ConsoleOutput OutputFor(const Options& options) {
  if (options.csv) return ConsoleOutput::None;
  return isatty(1) ? ConsoleOutput::Terminal : ConsoleOutput::Text;
}

// After a fatal stop where no terminal shows the screen, its message lines go out as
// text: with the screen's text on standard output, alone on standard error with --csv.
void WriteFatalMessage(ConsoleOutput output) {
  if (output == ConsoleOutput::Terminal) return;
  try {
    WriteScreenText(output == ConsoleOutput::Text ? 1 : 2, LastWrittenRow());
  } catch (const RunEnded&) {
    // The message could not be written; its status stands.
  }
}

}  // namespace

int RunZentik(int argc, char** argv) {
  const Options options = ReadOptions(argc, argv);
  if (options.help) return WriteUsage() ? kStatusNormal : kStatusSystemFailure;
  if (options.version) return WriteVersion() ? kStatusNormal : kStatusSystemFailure;
  SetFirstArgument(options.firstArgument);

  const ConsoleOutput output = OutputFor(options);
  RunEnded end{kStatusNormal, 0};
  try {
    InitConsole(output);
    if (options.csv)
      RunCallList();
    else
      RunPhases();
  } catch (const RunEnded& early) {
    end = early;
  }
  if (end.status == kStatusFatalMessage) WriteFatalMessage(output);
  if (callList.active && end.status != kStatusNormal) {
    try {
      FlushCallList();  // the rows listed before the stop stay
    } catch (const RunEnded&) {
    }
  }
  // A normal end and a fatal stop leave a cleared screen; any other end leaves it full.
  ConsoleEnd consoleEnd;
  consoleEnd.screenLeftFull = end.status != kStatusNormal && end.status != kStatusFatalMessage;
  consoleEnd.hurried = end.signalNumber != 0 || end.status == kStatusInterrupted;
  ShutdownConsole(consoleEnd);
  WriteReport();
  if (end.signalNumber != 0) {
    signal(end.signalNumber, SIG_DFL);
    raise(end.signalNumber);
  }
  return end.status;
}

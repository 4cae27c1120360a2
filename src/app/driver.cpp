// The driver: reads its options, catches the signals, starts the console, runs the
// phases in their order, draws the fatal message of a run that stopped, and turns every
// way a run can end into an exit status, with the terminal given back first.
#include "app/driver.h"

#include "analysis/call_list.h"
#include "analysis/log_scanner.h"
#include "analysis/results_display.h"
#include "analysis/totals.h"
#include "app/options.h"
#include "app/usage.h"
#include "app/wait_for_enter.h"
#include "config/config_display.h"
#include "config/config_reader.h"
#include "console/console.h"
#include "screen/title_screen.h"
#include "system/output.h"
#include "system/report.h"
#include "system/run_end.h"
#include "system/signals.h"
#include "system/terminal.h"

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
  StartCallList(1);
  ScanLog();
  ListTotals();
  CloseLog();
}

// The screen is drawn on a terminal that can place its cursor; anywhere else it goes
// out as text.
ConsoleOutput OutputFor(const Options& options) {
  if (options.csv) return ConsoleOutput::None;
  return IsTerminal(1) && TerminalAddressable() ? ConsoleOutput::Terminal : ConsoleOutput::Text;
}

// The report, as far as standard error takes it: the run is over, and nothing is left to
// tell a failure to.
void WriteReport(int waitMs) { WriteOutBeforeExit(2, Report(), waitMs); }

// --help or --version: no file read, the terminal left alone; a failed write has its
// report and status as in any run.
int WriteInformation(const Options& options) {
  int status = kStatusNormal;
  try {
    OpenOutputs();
    if (options.help)
      WriteUsage();
    else
      WriteVersion();
  } catch (const RunEnded& end) {
    status = end.status;
  }
  WriteReport(-1);
  return status;
}

// The fatal screen: cleared, in the terminal's own colours so that the message stays in
// the colours of the shell, and the message lines from row 1. Where no terminal shows the
// screen, the lines go out as text: on standard output with the screen's text, alone on
// standard error with --csv.
void ShowFatalMessage(const RunEnded& end, ConsoleOutput output) {
  UseTerminalColors();
  ClearScreen();
  for (std::size_t i = 0; i < end.lineCount; ++i) WriteLine(end.lines[i].View());
  if (output != ConsoleOutput::Terminal) WriteScreenText(output == ConsoleOutput::Text ? 1 : 2, LastWrittenRow());
}

// The run, from the console's start to the last phase; the end it came to, with its
// fatal message drawn. A failure while that message is drawn becomes the run's end.
RunEnded RunToItsEnd(const Options& options, ConsoleOutput output) {
  RunEnded end;
  try {
    OpenOutputs();
    InitConsole(output);
    if (options.csv)
      RunCallList();
    else
      RunPhases();
  } catch (const RunEnded& early) {
    end = early;
  }
  if (end.status == kStatusFatalMessage) {
    try {
      ShowFatalMessage(end, output);
    } catch (const RunEnded& later) {
      end = later;
    }
  }
  return end;
}

// Everything after the run: the rows listed before a stop (if they cannot all be
// written, the report says so, and the stop's own status stands), the terminal given
// back, the report, the signals released. After a signal no stuck output is waited for
// longer than a moment. Returns the exit status, unless the run ends by its signal.
int Finish(RunEnded end) {
  const bool hurried = end.signalNumber != 0 || end.status == kStatusInterrupted;
  const int lastWaitMs = hurried ? kHurriedWaitMs : -1;
  if (callList.active && end.status != kStatusNormal) {
    int error = FlushCallListBeforeExit(lastWaitMs);
    if (error != 0) ReportWriteFailure(callList.fd, error);
  }
  // A normal end and a fatal stop leave a cleared screen; any other end leaves it full.
  ConsoleEnd consoleEnd;
  consoleEnd.screenLeftFull = end.status != kStatusNormal && end.status != kStatusFatalMessage;
  consoleEnd.hurried = hurried;
  consoleEnd.interrupted = end.status == kStatusInterrupted;
  ShutdownConsole(consoleEnd);
  WriteReport(lastWaitMs);

  // An ending signal that came during the last writes ends the run by it too.
  if (end.signalNumber == 0) end.signalNumber = EndingSignalNoted();
  ReleaseSignals();
  if (end.signalNumber == 0) return end.status;
  EndProcessBySignal(end.signalNumber);
  return 128 + end.signalNumber;
}

}  // namespace

int RunZentik(int argc, char** argv) {
  IgnoreWriteSignals();
  UseTheUsersLanguage();
  const Options options = ReadOptions(argc, argv);
  if (!options.error.Empty()) {
    AddReportLine(options.error);
    WriteReport(-1);
    return kStatusCommandLine;
  }
  if (options.help || options.version) return WriteInformation(options);
  configRequest.today = options.analyseToday;
  configRequest.startDate = options.startDate;
  configRequest.endDate = options.endDate;
  // Caught before the first write: a pipe nobody reads must fail that write (and have the
  // keyboard given back) instead of killing the process.
  CatchSignals();
  return Finish(RunToItsEnd(options, OutputFor(options)));
}

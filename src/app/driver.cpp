// The driver: reads its options, reads what could make a later call wait, catches the
// signals, starts the console, runs the phases in their order, draws the fatal message of
// a run that stopped, and turns every way a run can end into an exit status, with the
// terminal given back first.
#include "app/driver.h"

#include "analysis/breakdown.h"
#include "analysis/breakdown_output.h"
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
#include "run/output.h"
#include "run/report.h"
#include "run/run_end.h"
#include "run/signal_actions.h"
#include "screen/title_screen.h"
#include "system/clock.h"
#include "system/messages.h"
#include "system/signals.h"
#include "system/terminal.h"
#include "system/terminfo.h"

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

// The breakdown the command line asks for; None without --par-mois or --par-numero.
BreakdownKind BreakdownAsked(const Options& options) {
  if (options.byMonth) return BreakdownKind::ByMonth;
  if (options.byNumber) return BreakdownKind::ByNumber;
  return BreakdownKind::None;
}

// The run of --par-mois or --par-numero: the same reading, checks and scan, the table of
// the breakdown or, with --csv, its CSV on standard output, no screen.
void RunBreakdown(BreakdownKind kind, bool csv) {
  OpenConfig();
  ReadConfig();
  CloseConfig();
  OpenLog();
  StartBreakdown(kind);
  ScanLog();
  WriteBreakdown(1, csv);
  CloseLog();
}

// Where the screen is shown: drawn on a terminal that can place its cursor, as text
// anywhere else (on a terminal still waiting for Enter), and not at all with --csv or a
// breakdown.
ConsoleOutput ScreenWayFor(const Options& options) {
  if (options.csv || BreakdownAsked(options) != BreakdownKind::None) return ConsoleOutput::None;
  if (!IsTerminal(1)) return ConsoleOutput::Text;
  return TerminalAddressable() ? ConsoleOutput::Terminal : ConsoleOutput::TextOnTerminal;
}

// A terminal with fewer colours than the PC's eight is drawn on without any.
constexpr int kFewestColors = 8;

// The colours of the screen on a terminal: none when the user asks for none (NO_COLOR set
// and not empty) or when TERM's terminfo entry has fewer than 8 colours; a TERM without
// an entry keeps them. Only a run that draws on a terminal reads the entry.
ConsoleColors ColorsFor(ConsoleOutput output) {
  if (output != ConsoleOutput::Terminal) return ConsoleColors::Shown;
  if (NoColorAsked()) return ConsoleColors::None;
  TerminfoColors entry = ReadTerminfoColors();
  return entry.found && entry.colors < kFewestColors ? ConsoleColors::None : ConsoleColors::Shown;
}

// The report, as far as standard error takes it: the run is over, and nothing is left to
// tell a failure to.
void WriteReport() {
  std::string_view report = Report();
  WriteOut(2, report);
}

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
  WriteReport();
  return status;
}

// One line of a fatal message, its "…" in its place, then the line end.
void WriteMessageLine(const MessageLine& line) {
  const std::string_view text = line.text.View();
  if (line.ellipsisAt != 0) {
    WriteText(text.substr(0, line.ellipsisAt - 1));
    WriteEllipsis();
    WriteLine(text.substr(line.ellipsisAt - 1));
  } else {
    WriteLine(text);
  }
}

// The fatal screen: cleared, in the terminal's own colours so that the message stays in
// the colours of the shell, and the message lines from row 1. Where no terminal shows the
// screen, the lines go out as text: on standard output with the screen's text, alone on
// standard error with --csv or a breakdown.
void ShowFatalMessage(const RunEnded& end, ConsoleOutput output) {
  UseTerminalColors();
  ClearScreen();
  for (std::size_t i = 0; i < end.lineCount; ++i) WriteMessageLine(end.lines[i]);
  if (output != ConsoleOutput::Terminal) WriteScreenText(output == ConsoleOutput::None ? 2 : 1, LastWrittenRow());
}

// The run, from the console's start to the last phase; the end it came to, with its
// fatal message drawn. A failure while that message is drawn becomes the run's end.
RunEnded RunToItsEnd(const Options& options, ConsoleOutput output, ConsoleColors colors) {
  RunEnded end;
  try {
    OpenOutputs();
    InitConsole(output, colors);
    if (BreakdownAsked(options) != BreakdownKind::None)
      RunBreakdown(BreakdownAsked(options), options.csv);
    else if (options.csv)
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

// One of the last writes of a run: a failure of its own is in the report, and the run's
// end stands.
template <typename Step>
void LastWrite(Step step) {
  try {
    step();
  } catch (const RunEnded&) {
  }
}

// Everything after the run, with no signal ending it again: the rows listed before a stop,
// the terminal given back, the report, the signals released. After a signal no stuck
// output is waited for longer than a moment. Returns the exit status, unless the run ends
// by its signal.
int Finish(RunEnded end) {
  BeginEnding(end.signalNumber != 0 || end.status == kStatusInterrupted);
  if (callList.active && end.status != kStatusNormal) LastWrite([] { FlushCallList(); });
  // A normal end and a fatal stop leave a cleared screen; any other end leaves it full.
  ConsoleEnd consoleEnd;
  consoleEnd.screenLeftFull = end.status != kStatusNormal && end.status != kStatusFatalMessage;
  consoleEnd.interrupted = end.status == kStatusInterrupted;
  LastWrite([&] { ShutdownConsole(consoleEnd); });
  WriteReport();

  // An ending signal that came during the last writes ends the run by it too.
  if (end.signalNumber == 0) end.signalNumber = EndingSignalNumber();
  ReleaseSignals();
  if (end.signalNumber == 0) return end.status;
  EndProcessBySignal(end.signalNumber);
  return 128 + end.signalNumber;
}

}  // namespace

int RunZentik(int argc, char** argv) {
  // SIGPIPE and SIGXFSZ ignored before the first write of any kind, --help's included: a
  // closed output or a file-size limit is then a failed write, named in the report.
  IgnoreWriteSignals();
  // What a later call could wait on is read now, while a signal still ends the process by
  // its default action: the message catalogue and the time zone (and, below, the
  // terminal's terminfo entry).
  UseTheUsersLanguage();
  ReadTimeZone();
  const Options options = ReadOptions(argc, argv);
  if (!options.error.Empty()) {
    AddReportLine(options.error);
    WriteReport();
    return kStatusCommandLine;
  }
  if (options.help || options.version) return WriteInformation(options);
  configRequest.today = options.analyseToday;
  configRequest.startDate = options.startDate;
  configRequest.endDate = options.endDate;
  configRequest.configPath = options.configPath;
  configRequest.logPath = options.logPath;
  const ConsoleOutput output = ScreenWayFor(options);
  const ConsoleColors colors = ColorsFor(output);
  CatchSignals();
  return Finish(RunToItsEnd(options, output, colors));
}

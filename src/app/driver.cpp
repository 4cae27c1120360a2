// The driver: reads its options, reads what could make a later call wait, chooses the
// output once, catches the signals, starts the console where the output is shown by it,
// runs the phases in their order, draws the fatal message of a run that stopped, and
// turns every way a run can end into an exit status, with the terminal given back and
// what the outputs still held written first.
#include "app/driver.h"

#include "app/options.h"
#include "app/usage.h"
#include "app/wait_for_enter.h"
#include "bill/log_scanner.h"
#include "bill/month_sums.h"
#include "bill/number_sums.h"
#include "config/config_display.h"
#include "config/config_reader.h"
#include "config/number_names.h"
#include "config/settings.h"
#include "console/console.h"
#include "outputs/chosen_output.h"
#include "run/writer.h"
#include "run/report.h"
#include "run/run_end.h"
#include "run/signal_actions.h"
#include "screen/title_screen.h"
#include "system/character_width.h"
#include "system/clock.h"
#include "system/messages.h"
#include "system/signals.h"
#include "system/terminal.h"
#include "system/terminfo.h"

namespace {

// The two outputs of the process, every byte of the run written through one of them.
Writer standardOutput;
Writer standardError;

// The sums of the tables and the calls of the page a run may ask for; zero until then,
// so that no memory page of those it does not ask for is ever touched.
constinit MonthSums monthSums;
constinit NumberSums numberSums;
constinit PageCalls pageCalls;
constinit NumberNames numberNames;

// ---- The output, chosen once ----

// A terminal with fewer colours than the PC's eight is drawn on without any.
constexpr int kFewestColors = 8;

// The colours of the screen on a terminal: none when the user asks for none (NO_COLOR set
// and not empty) or when TERM's terminfo entry has fewer than 8 colours; a TERM without
// an entry keeps them. Only a run that draws on a terminal reads the entry.
ConsoleColors ColorsFor(ScreenWay way) {
  if (way != ScreenWay::Terminal) return ConsoleColors::Shown;
  if (NoColorAsked()) return ConsoleColors::None;
  TerminfoColors entry = ReadTerminfoColors();
  return entry.found && entry.colors < kFewestColors ? ConsoleColors::None : ConsoleColors::Shown;
}

// The output the command line asks for, or the screen: drawn on a terminal that can
// place its cursor, as text on one that cannot (still waiting for Enter), and as the
// text result anywhere else.
OutputChoice OutputFor(const Options& options) {
  OutputChoice choice;
  choice.kind = options.output;
  choice.form = options.form;
  choice.mailAddress = options.mailAddress;
  if (choice.kind != OutputKind::Screen) return choice;
  if (!IsTerminal(1)) {
    choice.kind = OutputKind::TextResult;
    choice.screenWay = ScreenWay::Text;
    return choice;
  }
  choice.screenWay = TerminalAddressable() ? ScreenWay::Terminal : ScreenWay::TextOnTerminal;
  choice.colors = ColorsFor(choice.screenWay);
  return choice;
}

// ---- The phases ----

// The run in its phases. The screen's come only where the console shows the output; the
// configuration file is closed only once its summary is on the screen, and the log only
// once the results are written.
void RunPhases(OutputRun& run, std::string_view namesPath) {
  const bool screen = DrawsTheScreen(run.choice.kind);
  if (screen) ShowTitleScreen();
  OpenConfig();
  ReadConfig();
  if (screen) ShowConfig();
  CloseConfig();
  ReadNumberNames(numberNames, namesPath, settings.configFolder.View());
  OpenLog();
  ScanLog(run);
  EndOutput(run);
  CloseLog();
  if (ShownByConsole(run.choice.kind)) WaitForEnter();
}

// The report after everything else on standard error.
void WriteReport() {
  Put(standardError, Report());
  Flush(standardError);
}

// --help or --version: no file read, the terminal left alone; a failed write has its
// report and status as in any run.
int WriteInformation(const Options& options) {
  int status = kStatusNormal;
  try {
    OpenStandardOutputs();
    if (options.help)
      WriteUsage(standardOutput);
    else
      WriteVersion(standardOutput);
  } catch (const RunEnded& end) {
    status = end.status;
  }
  try {
    WriteReport();
  } catch (const RunEnded&) {
  }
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
// screen, its rows go out as text: on standard output with the screen's text, alone on
// standard error where the output is the list of calls or a table.
void ShowFatalMessage(const RunEnded& end, const OutputChoice& choice) {
  if (!DrawsTheScreen(choice.kind)) InitConsole(ScreenWay::Text, ConsoleColors::Shown, standardError);
  UseTerminalColors();
  ClearScreen();
  for (std::size_t i = 0; i < end.lineCount; ++i) WriteMessageLine(end.lines[i]);
  const bool drawn = ShownByConsole(choice.kind) && choice.screenWay == ScreenWay::Terminal;
  if (!drawn) WriteScreenText(LastWrittenRow());
}

// The run, from the console's start to the last phase; the end it came to, with its
// fatal message drawn. A failure while that message is drawn becomes the run's end.
RunEnded RunToItsEnd(const OutputChoice& choice, std::string_view namesPath) {
  RunEnded end;
  OutputRun run{choice, standardOutput, monthSums, numberSums, pageCalls, numberNames};
  try {
    OpenStandardOutputs();
    // The screen a mail writes is drawn in the model alone, its fatal message on
    // standard error, so that standard output holds nothing but the message.
    if (ShownByConsole(choice.kind))
      InitConsole(choice.screenWay, choice.colors, standardOutput);
    else if (DrawsTheScreen(choice.kind))
      InitConsole(ScreenWay::Text, ConsoleColors::Shown, standardError);
    RunPhases(run, namesPath);
  } catch (const RunEnded& early) {
    end = early;
  }
  if (end.status == kStatusFatalMessage) {
    try {
      ShowFatalMessage(end, choice);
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

// Everything after the run, with no signal ending it again: what the outputs still held
// (the rows a signal left unwritten), the terminal given back, the report, the signals
// released. After a signal no stuck output is waited for longer than a moment. Returns
// the exit status, unless the run ends by its signal.
int Finish(RunEnded end) {
  BeginEnding(end.signalNumber != 0 || end.status == kStatusInterrupted);
  LastWrite([] { Flush(standardOutput); });
  // A normal end and a fatal stop leave a cleared screen; any other end leaves it full, and
  // so does a normal end whose input ended before Enter.
  ConsoleEnd consoleEnd;
  consoleEnd.screenLeftFull = (end.status != kStatusNormal && end.status != kStatusFatalMessage) ||
                              (end.status == kStatusNormal && KeyboardEndedWithoutEnter());
  consoleEnd.interrupted = end.status == kStatusInterrupted;
  LastWrite([&] { ShutdownConsole(consoleEnd); });
  LastWrite([] { Flush(standardError); });
  LastWrite([] { WriteReport(); });

  // An ending signal that came during the last writes ends the run by it too.
  if (end.signalNumber == 0) end.signalNumber = EndingSignalNumber();
  ReleaseSignals();
  if (end.signalNumber == 0) return end.status;
  EndProcessBySignal(end.signalNumber);
  return 128 + end.signalNumber;
}

}  // namespace

int RunZentik(int argc, char** argv) {
  StartWriter(standardOutput, 1);
  StartWriter(standardError, 2);
  // SIGPIPE and SIGXFSZ ignored before the first write of any kind, --help's included: a
  // closed output or a file-size limit is then a failed write, named in the report.
  IgnoreWriteSignals();
  // What a later call could wait on is read now, while a signal still ends the process by
  // its default action: the message catalogue, the time zone, the tables of character
  // widths (and, below, the terminal's terminfo entry).
  UseTheUsersLanguage();
  ReadTimeZone();
  ReadCharacterWidths();
  const Options options = ReadOptions(argc, argv);
  if (!options.error.Empty()) {
    AddReportLine(options.error);
    try {
      WriteReport();
    } catch (const RunEnded&) {
    }
    return kStatusCommandLine;
  }
  if (!options.ignored.Empty()) AddReportLine(options.ignored);
  if (options.help || options.version) return WriteInformation(options);
  configRequest.today = options.analyseToday;
  configRequest.startDate = options.startDate;
  configRequest.endDate = options.endDate;
  configRequest.configPath = options.configPath;
  configRequest.logPath = options.logPath;
  const OutputChoice choice = OutputFor(options);
  CatchSignals();
  return Finish(RunToItsEnd(choice, options.namesPath.View()));
}

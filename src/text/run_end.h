// How a run ends before the driver's last step. Every early end (a fatal message, the
// interrupt key, a signal, an input or output failure) raises RunEnded; the driver
// catches it, gives the terminal back and turns it into the exit status. Tests catch it
// in process. Every floor may end the run this way, so this header stands on the ground
// floor and includes nothing of the program.
// May touch: nothing but its own report.
#pragma once

#include <string_view>

#include "text/bounded_string.h"

constexpr int kStatusNormal = 0;
constexpr int kStatusFatalMessage = 1;
constexpr int kStatusSystemFailure = 2;
constexpr int kStatusInterrupted = 255;

struct RunEnded {
  int status;        // exit status the driver returns
  int signalNumber;  // non-zero: the driver raises this signal again once the terminal is restored
};

[[noreturn]] void EndRun(int status);
[[noreturn]] void EndRunBySignal(int signalNumber);

// An error a phase found in its input: clears the screen in the colours in effect, writes
// the lines (code-page-437 text) from row 1 and ends the run with kStatusFatalMessage.
// Declared here for the phases that stop on their input; carried out by the driver, which
// owns the closing screens (app/fatal_stop.cpp).
[[noreturn]] void FatalStop(std::string_view line);
[[noreturn]] void FatalStop(std::string_view firstLine, std::string_view secondLine);

// An input or output failure the program does not test itself: adds a line naming what
// failed and the system's reason (errno) to the report, and ends the run with
// kStatusSystemFailure. StopOnFileFailure names a file as the configuration writes it,
// its bytes shown as their CP437 glyphs; StopOnSystemFailure names a stream or the clock
// in the program's own words (UTF-8), as they stand.
[[noreturn]] void StopOnFileFailure(std::string_view action, std::string_view fileName, int errorNumber);
[[noreturn]] void StopOnSystemFailure(std::string_view action, std::string_view what, int errorNumber);

// A failure of the program's own arithmetic limits (a value that does not fit its
// width): adds `text` (code page 437) to the report and ends the run with
// kStatusSystemFailure, like an input or output failure.
[[noreturn]] void StopOnLimitExceeded(std::string_view text);

// ---- Signals while the program waits ----
// A wait in the system (opening a FIFO, reading a slow file, writing to a terminal that
// takes nothing) returns early when a signal is caught. These two act on what arrived,
// as the console's next operation would; they are carried out by the console, which
// catches the signals (console_signals.cpp).

// After a wait for a file: a termination signal ends the run by it, the interrupt key
// ends it with "^C" and status 255, Ctrl-Z suspends the run and resumes it.
void ActOnPendingSignals();

// After a wait for an output: a termination signal or the interrupt key ends the run,
// and nothing is written on the way (the output may be what is stuck).
void EndRunIfSignalled();

// ---- The report on standard error ----
// Lines the driver writes on standard error once the terminal is given back, in UTF-8:
// the reason of an untested failure, and notes that say what a fatal message or a cut
// screen cannot (which Linux paths were looked for, the size of the terminal).

using ReportLine = BoundedString<512>;

// Appends code-page-437 bytes (a path read from a file, a CP437 message) as UTF-8, each
// byte as its glyph, so that no byte of a file reaches the terminal as a control
// character.
void AppendCp437(ReportLine& line, std::string_view bytes);

// Keeps `line` for the report, after the lines kept before it.
void AddReportLine(const ReportLine& line);

// The report, each line ended by a line feed; empty when there is none. Written by the
// driver, cleared by tests.
std::string_view Report();
void ClearReport();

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

// An input or output failure the program does not test itself: adds a line naming the
// file and the system's reason (errno) to the report, and ends the run with
// kStatusSystemFailure.
[[noreturn]] void StopOnSystemFailure(std::string_view action, std::string_view fileName, int errorNumber);

// A failure of the program's own arithmetic limits (a value that does not fit its
// width): adds `text` (code page 437) to the report and ends the run with
// kStatusSystemFailure, like an input or output failure.
[[noreturn]] void StopOnLimitExceeded(std::string_view text);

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

// How a run ends before the driver's last step. Every early end (a fatal message, the
// interrupt key, a signal, an input or output failure) raises RunEnded; the driver
// catches it, gives the terminal back and turns it into the exit status. Tests catch it
// in process. Every floor may end the run this way, so this header stands on the ground
// floor and includes nothing of the program.
// May touch: nothing but its own report buffer.
#pragma once

#include <string_view>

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

// An input or output failure the program does not test itself: keeps a report naming
// the file and the system's reason (errno), printed on standard error after the terminal
// is restored, and ends the run with kStatusSystemFailure.
[[noreturn]] void StopOnSystemFailure(std::string_view action, std::string_view fileName, int errorNumber);

// A failure of the program's own arithmetic limits (a value that does not fit its
// width): keeps `report` and ends the run with kStatusSystemFailure, like an input or
// output failure.
[[noreturn]] void StopOnLimitExceeded(std::string_view report);

// The pending report, empty when there is none; written by the driver, cleared by tests.
std::string_view SystemFailureReport();
void ClearSystemFailureReport();

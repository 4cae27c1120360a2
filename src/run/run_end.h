// How a run ends before the driver's last step. Every early end (a fatal message, the
// interrupt key, a signal, an input or output failure) raises RunEnded, a value that
// says all the driver needs: the exit status, the signal to end by, and the message lines
// of a fatal stop. The driver catches it, draws the fatal message, gives the terminal back
// and turns it into the exit status; tests catch it in process. Nothing here draws.
// May touch: the report (report.h), through the StopOn... helpers.
#pragma once

#include <cstddef>
#include <string_view>

#include "run/report.h"
#include "text/bounded_string.h"

constexpr int kStatusNormal = 0;
constexpr int kStatusFatalMessage = 1;
constexpr int kStatusSystemFailure = 2;
constexpr int kStatusCommandLine = 2;  // a mistyped option: said on standard error, nothing read
constexpr int kStatusInterrupted = 255;

constexpr std::size_t kMessageLineCapacity = 160;  // two rows of the screen

// One line of a fatal message: code-page-437 text, and the place of a "…" in it, which
// code page 437 lacks and the screen draws with a glyph of its own: it ends a name cut
// to the line's room.
struct MessageLine {
  BoundedString<kMessageLineCapacity> text;
  // 0: none; else the "…" is drawn after the first ellipsisAt - 1 characters of `text`,
  // and takes one of the line's 160 characters.
  std::size_t ellipsisAt = 0;
};

struct RunEnded {
  int status = kStatusNormal;   // exit status the driver returns
  int signalNumber = 0;         // non-zero: the run ends by this signal once the terminal is given back
  std::size_t lineCount = 0;    // the lines of a fatal message (kStatusFatalMessage), 1 or 2
  MessageLine lines[2];
};

[[noreturn]] void EndRun(int status);
[[noreturn]] void EndRunBySignal(int signalNumber);

// An error a phase found in its input: ends the run with kStatusFatalMessage and these
// message lines (code-page-437 text), which the driver writes from row 1 of a cleared
// screen.
[[noreturn]] void FatalStop(std::string_view line);
[[noreturn]] void FatalStop(std::string_view firstLine, std::string_view secondLine);
[[noreturn]] void FatalStop(const MessageLine& line);

// An input or output failure the program does not test itself: adds a line naming what
// failed and the system's reason (errno) to the report, and ends the run with
// kStatusSystemFailure. StopOnFileFailure names a file as its kind shows it (report.h);
// StopOnSystemFailure names a stream or the clock in the program's own words (UTF-8), as
// they stand.
[[noreturn]] void StopOnFileFailure(std::string_view action, std::string_view fileName, NameKind kind,
                                    int errorNumber);
[[noreturn]] void StopOnSystemFailure(std::string_view action, std::string_view what, int errorNumber);

// A failure of the program's own arithmetic limits (a value that does not fit its
// width): adds `text` (code page 437) to the report and ends the run with
// kStatusSystemFailure, like an input or output failure.
[[noreturn]] void StopOnLimitExceeded(std::string_view text);

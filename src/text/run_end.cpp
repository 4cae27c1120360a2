// Ending the run early, and the report of an untested failure. The report is kept here
// until the driver has given the terminal back; its file name is shown with the same glyphs as
// on the screen, so that a name read from a file cannot send the terminal a sequence.
#include "text/run_end.h"

#include <cstring>

#include "text/bounded_string.h"
#include "text/cp437.h"

namespace {

BoundedString<512> report;

// Appends CP437 text as UTF-8, every byte outside printable ASCII as its glyph.
void AppendShown(std::string_view text) {
  for (char byte : text) {
    char utf8[4];
    std::size_t length = EncodeUtf8(kCp437Glyph[static_cast<unsigned char>(byte)], utf8);
    report.Append(std::string_view(utf8, length));
  }
}

}  // namespace

void EndRun(int status) { throw RunEnded{status, 0}; }

void EndRunBySignal(int signalNumber) { throw RunEnded{128 + signalNumber, signalNumber}; }

void StopOnSystemFailure(std::string_view action, std::string_view fileName, int errorNumber) {
  report.Assign("zentik : ");
  report.Append(action);
  report.Append(" « ");
  AppendShown(fileName);
  report.Append(" » impossible : ");
  report.Append(std::strerror(errorNumber));
  EndRun(kStatusSystemFailure);
}

void StopOnLimitExceeded(std::string_view text) {
  report.Assign("zentik : ");
  AppendShown(text);
  EndRun(kStatusSystemFailure);
}

std::string_view SystemFailureReport() { return report.View(); }

void ClearSystemFailureReport() { report.Clear(); }

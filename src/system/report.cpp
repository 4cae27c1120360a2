// The report for standard error, kept until the driver has given the terminal back.
// Bytes from files are shown in it with the same glyphs as on the screen, so that a name
// read from a file cannot send the terminal a sequence.
#include "system/report.h"

#include "text/cp437.h"

namespace {

// Room for a few lines; a line that does not fit keeps what fits.
BoundedString<2048> report;

}  // namespace

void AppendCp437(ReportLine& line, std::string_view bytes) {
  for (char byte : bytes) line.Append(kCp437Utf8[static_cast<unsigned char>(byte)].View());
}

void AddReportLine(const ReportLine& line) {
  report.Append(line.View());
  report.Append('\n');
}

std::string_view Report() { return report.View(); }

void ClearReport() { report.Clear(); }

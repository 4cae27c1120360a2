// Ending the run early, and the report for standard error. The report is kept here until
// the driver has given the terminal back; bytes from files are shown in it with the same
// glyphs as on the screen, so that a name read from a file cannot send the terminal a
// sequence.
#include "text/run_end.h"

#include <cstring>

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

void EndRun(int status) { throw RunEnded{status, 0}; }

void EndRunBySignal(int signalNumber) { throw RunEnded{128 + signalNumber, signalNumber}; }

namespace {

// "zentik : <action> « <what> » impossible : <reason>", `what` already in the line.
[[noreturn]] void StopWithReport(ReportLine& line, int errorNumber) {
  line.Append(" » impossible : ");
  line.Append(std::strerror(errorNumber));
  AddReportLine(line);
  EndRun(kStatusSystemFailure);
}

ReportLine ReportStart(std::string_view action) {
  ReportLine line("zentik : ");
  line.Append(action);
  line.Append(" « ");
  return line;
}

}  // namespace

void StopOnFileFailure(std::string_view action, std::string_view fileName, int errorNumber) {
  ReportLine line = ReportStart(action);
  AppendCp437(line, fileName);
  StopWithReport(line, errorNumber);
}

void StopOnSystemFailure(std::string_view action, std::string_view what, int errorNumber) {
  ReportLine line = ReportStart(action);
  line.Append(what);
  StopWithReport(line, errorNumber);
}

void StopOnLimitExceeded(std::string_view text) {
  ReportLine line("zentik : ");
  AppendCp437(line, text);
  AddReportLine(line);
  EndRun(kStatusSystemFailure);
}

// The report for standard error, kept until the driver has given the terminal back.
// Bytes from files are shown in it with the same glyphs as on the screen, and text from
// outside the program only where it is UTF-8 without control characters, so that nothing
// from outside can send the terminal a sequence.
#include "run/report.h"

#include "system/messages.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace {

constexpr std::string_view kProgramPrefix = "zentik : ";

// Room for a few lines; a line that does not fit keeps what fits.
BoundedString<2048> report;

bool IsControl(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

void AppendEscaped(ReportLine& line, unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  line.Append("\\x");
  line.Append(kHex[byte >> 4]);
  line.Append(kHex[byte & 0x0F]);
}

}  // namespace

void AppendCp437(ReportLine& line, std::string_view bytes) {
  for (char byte : bytes) line.Append(kCp437Utf8[static_cast<unsigned char>(byte)].View());
}

void AppendOutsideText(ReportLine& line, std::string_view bytes) {
  while (!bytes.empty()) {
    char32_t codePoint = 0;
    std::size_t length = DecodeUtf8(bytes, codePoint);
    if (length > 0 && !IsControl(codePoint)) {
      line.Append(bytes.substr(0, length));
    } else {
      if (length == 0) length = 1;
      for (std::size_t i = 0; i < length; ++i) AppendEscaped(line, static_cast<unsigned char>(bytes[i]));
    }
    bytes.remove_prefix(length);
  }
}

void AppendReason(ReportLine& line, int errorNumber) { AppendOutsideText(line, ReasonOf(errorNumber)); }

void AddReportLine(const ReportLine& line) {
  report.Append(kProgramPrefix);
  report.Append(line.View());
  report.Append('\n');
}

void ReportFailure(std::string_view action, std::string_view what, int errorNumber) {
  ReportLine line(action);
  line.Append(" « ");
  line.Append(what);
  line.Append(" » impossible : ");
  AppendReason(line, errorNumber);
  AddReportLine(line);
}

std::string_view Report() { return report.View(); }

void ClearReport() { report.Clear(); }

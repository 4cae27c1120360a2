// The report for standard error, kept until the driver has given the terminal back.
// Bytes from files are shown in it with the same glyphs as on the screen, and text from
// outside the program only where it is UTF-8 without control or bidirectional formatting
// characters, so that nothing from outside can send the terminal a sequence. Each piece
// is shown character by character, so that a cut falls between two characters.
#include "run/report.h"

#include "system/messages.h"
#include "text/file_text.h"
#include "text/utf8.h"

namespace {

constexpr std::string_view kProgramPrefix = "zentik : ";
constexpr std::string_view kEllipsis = "…";

// Room for every line a run can give (a lookup, a cut screen, a failure or two), each
// whole; a line that would not fit is cut after a whole character and ended by "…".
BoundedString<4 * kReportLineCapacity> report;

// Appends `bytes` as their characters show (code-page-437 bytes as their glyphs, outside
// text as text/outside_text.h shows it), all of them when they show in
// kReportPieceCapacity bytes, else as many whole characters as leave room for "…", then
// "…".
template <TextForm kForm>
void AppendPiece(ReportLine& line, std::string_view bytes) {
  std::size_t total = 0;
  for (std::string_view rest = bytes; !rest.empty();) {
    const file_text::Written shown = file_text::FirstWritten<kForm>(rest);
    total += shown.text.Length();
    rest.remove_prefix(shown.consumed);
  }
  const bool cut = total > kReportPieceCapacity;
  const std::size_t room = cut ? kReportPieceCapacity - kEllipsis.size() : total;
  std::size_t used = 0;
  for (std::string_view rest = bytes; !rest.empty();) {
    const file_text::Written shown = file_text::FirstWritten<kForm>(rest);
    if (used + shown.text.Length() > room) break;
    line.Append(shown.text.View());
    used += shown.text.Length();
    rest.remove_prefix(shown.consumed);
  }
  if (cut) line.Append(kEllipsis);
}

// The length of the longest start of the UTF-8 text `text` that ends after a whole
// character and is at most `room` bytes long.
std::size_t WholeCharactersWithin(std::string_view text, std::size_t room) {
  if (text.size() <= room) return text.size();
  std::size_t end = room;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

}  // namespace

void AppendCp437(ReportLine& line, std::string_view bytes) { AppendPiece<TextForm::Cp437>(line, bytes); }

void AppendOutsideText(ReportLine& line, std::string_view bytes) { AppendPiece<TextForm::Utf8>(line, bytes); }

void AppendName(ReportLine& line, std::string_view name, NameKind kind) {
  if (kind == NameKind::Cp437)
    AppendCp437(line, name);
  else
    AppendOutsideText(line, name);
}

void AppendReason(ReportLine& line, int errorNumber) { AppendOutsideText(line, ReasonOf(errorNumber)); }

void AddReportLine(const ReportLine& line) {
  const std::size_t needed = kProgramPrefix.size() + line.Length() + 1;
  const std::size_t room = report.Capacity() - report.Length();
  if (room < kProgramPrefix.size() + kEllipsis.size() + 1) return;
  report.Append(kProgramPrefix);
  if (needed <= room) {
    report.Append(line.View());
  } else {
    const std::size_t kept = room - kProgramPrefix.size() - kEllipsis.size() - 1;
    report.Append(line.View().substr(0, WholeCharactersWithin(line.View(), kept)));
    report.Append(kEllipsis);
  }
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

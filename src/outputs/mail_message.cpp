// The mail message: its headers, then each part between the boundaries. The boundary
// begins with "=_", which no quoted-printable text can hold, since every "=" of it is
// followed by two hexadecimal digits or a line end.
#include "outputs/mail_message.h"

#include <array>

#include "bill/totals.h"
#include "config/settings.h"
#include "console/console.h"
#include "outputs/bill_table.h"
#include "run/report.h"
#include "system/clock.h"
#include "text/file_text.h"
#include "text/mail_header.h"
#include "text/number_format.h"

namespace {

constexpr std::string_view kBoundary = "=_zentik-note";
constexpr std::array<std::string_view, 12> kMonthNames = {"janvier", "février", "mars",      "avril",
                                                          "mai",     "juin",    "juillet",   "août",
                                                          "septembre", "octobre", "novembre", "décembre"};
constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kEnglishMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

using HeaderLine = BoundedString<1024>;

void Emit(Writer& out, HeaderLine& line) {
  PutLine(out, line.View());
  line.Clear();
}

// True when the period is one calendar month, its first day to its last.
bool PeriodIsAMonth() {
  const PeriodDay& first = settings.startDate;
  const PeriodDay& last = settings.endDate;
  return !first.realKey.Empty() && !last.realKey.Empty() && first.year == last.year &&
         first.month == last.month && first.month >= 1 && first.month <= 12 && first.day == 1 &&
         last.day == DaysInMonth(last.year, last.month);
}

// "Note ZRK de mars 1992 : 11 frs (13 frs TVA comprise)" for a calendar month, "Note ZRK
// du 01/03/92 au 31/05/92 : 13 frs (15 frs TVA comprise)" for any other period, its
// dates as written, each byte as its glyph.
BoundedString<512> Subject() {
  BoundedString<512> subject("Note ZRK ");
  if (PeriodIsAMonth()) {
    subject.Append("de ");
    subject.Append(kMonthNames[static_cast<std::size_t>(settings.startDate.month - 1)]);
    subject.Append(" ");
    subject.Append(FormatInteger(settings.startDate.year, 0).View());
  } else {
    subject.Append("du ");
    AppendGlyphs(subject, settings.startDate.text.View());
    subject.Append(" au ");
    AppendGlyphs(subject, settings.endDate.text.View());
  }
  subject.Append(" : ");
  subject.Append(FormatInteger(totals.totalCost, 0).View());
  subject.Append(" frs (");
  subject.Append(FormatInteger(AmountWithVat(totals.totalCost), 0).View());
  subject.Append(" frs TVA comprise)");
  return subject;
}

// "Date: Mon, 04 Jan 2027 16:05:26 +0100": now, in local time with its offset. None when
// the clock cannot be read (the relay then adds its own).
void DateHeader(Writer& out) {
  LocalTime now;
  if (!Today(now)) return;
  HeaderLine line("Date: ");
  line.Append(kWeekdays[static_cast<std::size_t>(now.weekday % 7)]);
  line.Append(", ");
  AppendTwoDigits(line, now.day);
  line.Append(" ");
  line.Append(kEnglishMonths[static_cast<std::size_t>((now.month - 1) % 12)]);
  line.Append(" ");
  line.Append(FormatInteger(now.year, 0).View());
  line.Append(" ");
  AppendTwoDigits(line, now.hour);
  line.Append(":");
  AppendTwoDigits(line, now.minute);
  line.Append(":");
  AppendTwoDigits(line, now.second);
  const int offset = now.minutesFromUtc < 0 ? -now.minutesFromUtc : now.minutesFromUtc;
  line.Append(now.minutesFromUtc < 0 ? " -" : " +");
  AppendTwoDigits(line, offset / 60);
  AppendTwoDigits(line, offset % 60);
  Emit(out, line);
}

void Headers(Writer& out, std::string_view address) {
  HeaderLine to("To: ");
  to.Append(address);
  Emit(out, to);
  HeaderLine subject("Subject: ");
  AppendHeaderText(subject, Subject().View());
  Emit(out, subject);
  DateHeader(out);
  Put(out, "MIME-Version: 1.0\n");
  HeaderLine type("Content-Type: multipart/alternative; boundary=\"");
  type.Append(kBoundary);
  type.Append("\"");
  Emit(out, type);
  Put(out, "\nLa note ZRK, en texte et en page HTML.\n");
}

// The boundary, and the headers of a part of `type` in UTF-8 and quoted-printable.
void StartPart(Writer& out, std::string_view type) {
  HeaderLine boundary("\n--");
  boundary.Append(kBoundary);
  Emit(out, boundary);
  HeaderLine contentType("Content-Type: ");
  contentType.Append(type);
  contentType.Append("; charset=UTF-8");
  Emit(out, contentType);
  Put(out, "Content-Transfer-Encoding: quoted-printable\n\n");
  BeginQuotedPrintable(out);
}

// The notes of the run, each a line of the report without its "zentik : ".
void Notes(Writer& out) {
  constexpr std::string_view kPrefix = "zentik : ";
  std::string_view report = Report();
  if (report.empty()) return;
  Put(out, "\nRemarques :\n");
  while (!report.empty()) {
    const std::size_t end = report.find('\n');
    std::string_view note = report.substr(0, end == std::string_view::npos ? report.size() : end + 1);
    report.remove_prefix(note.size());
    if (note.starts_with(kPrefix)) note.remove_prefix(kPrefix.size());
    Put(out, "- ");
    Put(out, note);
  }
}

// The text part: the screen, the months, the dearest numbers and the notes.
void TextPart(Writer& out, const MonthSums& months, const NumberSums& numbers, const NumberNames& names) {
  StartPart(out, "text/plain");
  PutScreenRows(out, LastWrittenRow());
  Put(out, "\n");
  WriteMonthTable(out, months, OutputForm::Text);
  Put(out, "\n");
  WriteDearestNumbers(out, numbers, names, kMailNumberRows);
  Notes(out);
  EndQuotedPrintable(out);
}

}  // namespace

void WriteMailMessage(Writer& out, std::string_view address, const MonthSums& months, const NumberSums& numbers,
                      const PageCalls& calls, const NumberNames& names) {
  Headers(out, address);
  TextPart(out, months, numbers, names);
  StartPart(out, "text/html");
  WriteHtmlPage(out, months, numbers, calls, names);
  EndQuotedPrintable(out);
  HeaderLine end("\n--");
  end.Append(kBoundary);
  end.Append("--");
  Emit(out, end);
  Flush(out);
}

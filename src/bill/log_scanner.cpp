// The log scanner, as its states: searching for a connection line in the range, the call
// found, its number line, seeking its end line, and charging it. Each line is looked at
// where it lies in the read buffer; a line without the marker sought is passed over
// after one compare of its columns 21-34.
#include "bill/log_scanner.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "bill/call_charging.h"
#include "bill/totals.h"
#include "config/log_path.h"
#include "config/settings.h"
#include "run/dos_path.h"
#include "run/run_end.h"
#include "calendar/period.h"
#include "text/cp437.h"
#include "text/date_key.h"
#include "text/number_format.h"

TextFile logFile;

namespace {

// What the scan has seen of the log for its notes.
struct ScanNotes {
  bool numberCutNoted = false;  // a number cut to 20 digits: one note a run
  bool connectionSeen = false;  // a line carried "Connected With" where the scan looks
  NoteCount endsMissing;        // calls whose "Elapsed Online" came after the next connection
};
ScanNotes scan;

}  // namespace

namespace {

constexpr auto kCannotOpenStart = Cp437("Impossible d'ouvrir ");
constexpr auto kCannotOpenEnd = Cp437(". Programme aborté !");
constexpr auto kAbnormalEndStart = Cp437("Terminaison anormale du fichier ");
constexpr auto kAbnormalEndEnd = Cp437(".");
// Ends the report line of a log that cannot be opened, when zentik.cfg held a longer path.
constexpr std::string_view kPathCutNote =
    " ; zentik.cfg en donnait un chemin plus long, coupé à ses 40 premiers caractères";

// ---- Line layout of the Qmodem log (columns from 1) ----

constexpr std::size_t kMarkerColumn = 21;  // "Connected With" or "Elapsed Online", 21-34
constexpr std::string_view kConnectionMarker = "Connected With";
constexpr std::string_view kEndMarker = "Elapsed Online";
constexpr std::size_t kTimeColumn = 1;       // start time HH:MM:SS, 1-8
// The date, 11-18: DD/MM/YY, or MM/DD/YY when the log is written month first; each of
// its three fields is two characters long.
constexpr std::size_t kDateColumn = 11;
constexpr std::size_t kFirstFieldColumn = 11;   // the day, or the month when month first
constexpr std::size_t kSecondFieldColumn = 14;  // the month, or the day when month first
constexpr std::size_t kYearColumn = 17;
constexpr std::size_t kNumberColumn = 39;    // the number dialled, from 39 to the end
constexpr std::size_t kDurationColumn = 36;  // duration HH:MM:SS on the end line, 36-43
constexpr std::size_t kClockLength = 8;      // HH:MM:SS and DD/MM/YY

// A message made of a fixed start, the log path in force as the screen names it, and a
// fixed end: the path cut with "…" to the room the line leaves it.
MessageLine MessageWithPath(std::string_view start, std::string_view end) {
  const ShownPath path = ShownLogPath(kMessageLineCapacity - start.size() - end.size());
  MessageLine message;
  message.text.Assign(start);
  message.text.Append(path.text.View());
  if (path.cut) message.ellipsisAt = message.text.Length() + 1;
  message.text.Append(end);
  return message;
}

// Up to `count` characters of `line` from 1-based `column`; fewer, or none, when the
// line is shorter.
std::string_view Columns(std::string_view line, std::size_t column, std::size_t count) {
  if (line.size() < column) return {};
  return line.substr(column - 1, count);
}

// True when `marker` stands in columns 21-34 of `line`, in the same letter case. With
// the marker's length known, the compare is a few instructions in place.
bool CarriesMarker(std::string_view line, std::string_view marker) {
  return line.size() >= kMarkerColumn - 1 + marker.size() &&
         std::memcmp(line.data() + (kMarkerColumn - 1), marker.data(), marker.size()) == 0;
}

// Reads the next line of the log, where it lies when it can, and counts it.
std::string_view ReadCountedLine() {
  CountLineRead();
  return ReadLine(logFile, lineBuffer);
}

// ---- The period ----

std::size_t DayColumn() { return settings.usDateFormat ? kSecondFieldColumn : kFirstFieldColumn; }
std::size_t MonthColumn() { return settings.usDateFormat ? kFirstFieldColumn : kSecondFieldColumn; }

// The key of the real date of a connection line: the year by the century rule, then the
// month and the day, YYYYMMDD; empty when a field is not two plain digits, for such a
// line has no date to choose it by.
RealDateKey RealDateKeyOfLine(std::string_view line) {
  DateKey key;
  MakeDateKey(line, kYearColumn, MonthColumn(), DayColumn(), key);
  RealDateKey real;
  for (std::size_t i = 1; i <= key.Length(); ++i)
    if (key.At(i) < '0' || key.At(i) > '9') return real;
  if (key.Length() != 6) return real;
  const std::string_view digits = key.View();
  const auto field = [&digits](std::size_t at) { return (digits[at] - '0') * 10 + (digits[at + 1] - '0'); };
  return RealDateKeyOf(FourDigitYear(static_cast<std::int16_t>(field(0))), static_cast<std::uint8_t>(field(2)),
                       static_cast<std::uint8_t>(field(4)));
}

// True when the connection line's date is neither before the period's first day nor
// after its last: by the two-digit keys, or by the real dates when the period asks.
bool DatedInPeriod(std::string_view line) {
  if (settings.realDates) {
    const RealDateKey real = RealDateKeyOfLine(line);
    return !real.Empty() && CompareKeys(real.View(), settings.startDate.realKey.View()) >= 0 &&
           CompareKeys(real.View(), settings.endDate.realKey.View()) <= 0;
  }
  DateKey key;
  MakeDateKey(line, kYearColumn, MonthColumn(), DayColumn(), key);
  return CompareKeys(key.View(), settings.startDate.key.View()) >= 0 &&
         CompareKeys(key.View(), settings.endDate.key.View()) <= 0;
}

// ---- The texts of a call ----

// Date and start time from the connection line. The date goes to the charging as
// DD/MM/YY, each field with the separator after it, whatever order the log writes; the
// list of calls keeps it as the log writes it.
void TakeStart(std::string_view line, CallRecord& call) {
  call.timeText.Assign(Columns(line, kTimeColumn, kClockLength));
  call.dateText.Assign(Columns(line, DayColumn(), 3));
  call.dateText.Append(Columns(line, MonthColumn(), 3));
  call.dateText.Append(Columns(line, kYearColumn, 2));
  call.loggedDate.Assign(Columns(line, kDateColumn, kClockLength));
}

// The digits "0" to "9" of `text`.
std::size_t DigitsIn(std::string_view text) {
  std::size_t digits = 0;
  for (char c : text) digits += c >= '0' && c <= '9';
  return digits;
}

// The report's one note of a run that cut a number: two numbers that share their first
// 20 digits are one number in the bill.
void NoteNumberCut(const CallRecord& call) {
  if (scan.numberCutNoted) return;
  scan.numberCutNoted = true;
  ReportLine note("un numéro de plus de 20 chiffres est coupé à ses 20 premiers (« ");
  note.Append(call.numberText.View());
  note.Append("… ») : deux numéros qui les partagent comptent comme un seul");
  AddReportLine(note);
}

// The number dialled: the digits "0" to "9" from column 39 of the number line on, in
// their order; every other character there is left out, and numberText keeps the first
// 20 digits. A number cut so gets one note in the report, the first time in a run; only
// a number that filled its 20 digits can have been cut, so only its line is looked at
// again.
void TakeNumber(std::string_view line, CallRecord& call) {
  call.numberText.Clear();
  const std::string_view dialled = Columns(line, kNumberColumn, kLineCapacity);
  for (char c : dialled)
    if (c >= '0' && c <= '9') call.numberText.Append(c);
  if (call.numberText.Length() == call.numberText.Capacity() && DigitsIn(dialled) > call.numberText.Capacity())
    NoteNumberCut(call);
}

// The note of a call whose end line came only after the next connection line: the
// bill pairs it with that end line, as the scan's rule says, and the user learns where.
void NoteEndMissing(std::int32_t connectionLine, std::int32_t nextConnectionLine, std::int32_t endLine) {
  if (!ListedNote(scan.endsMissing)) return;
  ReportLine note = WhereInFile(logFile, connectionLine);
  note.Append(" : pas de ligne « Elapsed Online » avant la connexion suivante (ligne ");
  note.Append(FormatInteger(nextConnectionLine, 0).View());
  note.Append(") ; la communication prend la durée de la ligne de fin suivante (ligne ");
  note.Append(FormatInteger(endLine, 0).View());
  note.Append("), et celle de la ligne ");
  note.Append(FormatInteger(nextConnectionLine, 0).View());
  note.Append(" n'est pas comptée");
  AddReportLine(note);
}

// Seeking the end: reads lines up to the next end line and takes the duration from it.
// A log that ends first stops the run. A connection line met on the way is noted: its
// call has no end of its own.
void SeekEnd(CallRecord& call, std::int32_t connectionLine) {
  std::int32_t nextConnectionLine = 0;
  std::string_view line = ReadCountedLine();
  while (!CarriesMarker(line, kEndMarker)) {
    if (nextConnectionLine == 0 && CarriesMarker(line, kConnectionMarker)) {
      nextConnectionLine = totals.linesRead;
      scan.connectionSeen = true;
    }
    if (!HasMoreData(logFile)) FatalStop(MessageWithPath(kAbnormalEndStart, kAbnormalEndEnd));
    line = ReadCountedLine();
  }
  call.durationText.Assign(Columns(line, kDurationColumn, kClockLength));
  if (nextConnectionLine != 0) NoteEndMissing(connectionLine, nextConnectionLine, totals.linesRead);
}

}  // namespace

// The log of the command line is opened as it is given; that of zentik.cfg as written,
// a relative one from the configuration's folder, or found as a DOS path. The screen's
// message names the path in force; the report says where on Linux it was looked for and
// why it could not be opened. A Windows editor may put a UTF-8 byte-order mark before the
// first line; it is no data.
void OpenLog() {
  CloseTextFile(logFile);
  const std::string_view note = settings.logPathCut ? kPathCutNote : "";
  const bool opened = settings.commandLineLog.Empty()
                          ? OpenDosPath(logFile, settings.logPath.View(), settings.configFolder.View(), note)
                          : OpenLinuxPath(logFile, settings.commandLineLog.View());
  if (!opened || RefusedAsTerminal(logFile)) FatalStop(MessageWithPath(kCannotOpenStart, kCannotOpenEnd));
  SkipByteOrderMark(logFile);
  if (!HasMoreData(logFile)) FatalStop(MessageWithPath(kCannotOpenStart, kCannotOpenEnd));
}

void StartScan() {
  totals = Totals{};
  scan = ScanNotes{};
}

bool ScanToNextCall(CallRecord& call) {
  while (HasMoreData(logFile)) {
    // Searching: a connection line dated inside the period starts a call.
    const std::string_view line = ReadCountedLine();
    if (!CarriesMarker(line, kConnectionMarker)) continue;
    scan.connectionSeen = true;
    if (!DatedInPeriod(line)) continue;
    // Call found. Its texts are taken first, for HasMoreData may read over the line.
    const std::int32_t connectionLine = totals.linesRead;
    TakeStart(line, call);
    if (!HasMoreData(logFile)) return false;  // a connection line as the last line is dropped
    // Number: the very next line, whatever it holds.
    TakeNumber(ReadCountedLine(), call);
    SeekEnd(call, connectionLine);
    return true;
  }
  return false;
}

// A log none of whose lines carries the connection marker is not what the scan reads
// (another program's, its columns shifted): the user learns where the columns are
// described. A quiet period, whose connections all fall outside it, is no such log.
void EndScan() {
  ReportNotesLeftOut(logFile, scan.endsMissing, "communications sans « Elapsed Online » avant la connexion suivante");
  if (scan.connectionSeen || totals.linesRead == 0) return;
  ReportLine note;
  AppendName(note, logFile.name.View(), logFile.nameKind);
  if (totals.linesRead == 1) {
    note.Append(" : sa seule ligne lue");
  } else {
    note.Append(" : aucune des ");
    note.Append(FormatInteger(totals.linesRead, 0).View());
    note.Append(" lignes lues");
  }
  note.Append(" ne porte « Connected With » en colonnes 21 à 34, où zentik cherche les connexions : aucune "
              "communication n'est comptée (les colonnes du journal : man zentik, section JOURNAL DE QMODEM)");
  AddReportLine(note);
}

void CloseLog() { CloseTextFile(logFile); }

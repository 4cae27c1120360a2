// The log scanner, as its states: searching for a connection line in the range, the call
// found, its number line, seeking its end line, and charging it. Each line is looked at
// where it lies in the read buffer; a line without the marker sought is passed over
// after one compare of its columns 21-34.
#include "analysis/log_scanner.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "analysis/call_charging.h"
#include "analysis/call_list.h"
#include "analysis/log_path.h"
#include "analysis/totals.h"
#include "config/settings.h"
#include "text/cp437.h"
#include "text/date_key.h"
#include "text/run_end.h"

TextFile logFile;

namespace {

constexpr auto kCannotOpenStart = Cp437("Impossible d'ouvrir ");
constexpr auto kCannotOpenEnd = Cp437(". Programme aborté !");
constexpr auto kAbnormalEndStart = Cp437("Terminaison anormale du fichier ");
constexpr auto kAbnormalEndEnd = Cp437(".");

// ---- Line layout of the Qmodem log (columns from 1) ----

constexpr std::size_t kMarkerColumn = 21;  // "Connected With" or "Elapsed Online", 21-34
constexpr std::string_view kConnectionMarker = "Connected With";
constexpr std::string_view kEndMarker = "Elapsed Online";
constexpr std::size_t kTimeColumn = 1;       // start time HH:MM:SS, 1-8
constexpr std::size_t kDateColumn = 11;      // date, 11-18
constexpr std::size_t kNumberColumn = 39;    // the number dialled, from 39 to the end
constexpr std::size_t kDurationColumn = 36;  // duration HH:MM:SS on the end line, 36-43
constexpr std::size_t kClockLength = 8;      // HH:MM:SS and DD/MM/YY

using MessageText = BoundedString<2 * kLineCapacity>;

// A message made of a fixed start, the log path as written, and a fixed end.
MessageText MessageWithPath(std::string_view start, std::string_view end) {
  MessageText message(start);
  message.Append(settings.logPath.View());
  message.Append(end);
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
  AddWrapping(totals.linesRead, 1);
  return ReadLineInPlace(logFile, lineBuffer);
}

// ---- The date range ----

struct DateRange {
  DateKey first;
  DateKey last;
};

// True when the key of the connection line's date, columns 11-18 (DD/MM/YY, or MM/DD/YY),
// is neither below the range's first key nor above its last.
bool DatedInRange(std::string_view line, const DateRange& range) {
  std::size_t monthAt = settings.usDateFormat ? 11 : 14;
  std::size_t dayAt = settings.usDateFormat ? 14 : 11;
  DateKey key;
  MakeDateKey(line, 17, monthAt, dayAt, key);
  return CompareKeys(key, range.first) >= 0 && CompareKeys(key, range.last) <= 0;
}

// ---- The texts of a call ----

// Date and start time from the connection line; a month-first date is put into
// day/month/year order.
void TakeStart(std::string_view line, CallRecord& call) {
  call.timeText.Assign(Columns(line, kTimeColumn, kClockLength));
  if (settings.usDateFormat) {
    call.dateText.Assign(Columns(line, 14, 3));
    call.dateText.Append(Columns(line, 11, 3));
    call.dateText.Append(Columns(line, 17, 2));
  } else {
    call.dateText.Assign(Columns(line, kDateColumn, kClockLength));
  }
}

// The number dialled: the digits "0" to "9" from column 39 of the number line on, in
// their order; every other character there is left out, and numberText keeps the first
// 20 digits.
void TakeNumber(std::string_view line, CallRecord& call) {
  call.numberText.Clear();
  for (char c : Columns(line, kNumberColumn, kLineCapacity))
    if (c >= '0' && c <= '9') call.numberText.Append(c);
}

// Seeking the end: reads lines up to the next end line and takes the duration from it.
// A log that ends first stops the run.
void SeekEnd(CallRecord& call) {
  std::string_view line = ReadCountedLine();
  while (!CarriesMarker(line, kEndMarker)) {
    if (!HasMoreData(logFile)) FatalStop(MessageWithPath(kAbnormalEndStart, kAbnormalEndEnd).View());
    line = ReadCountedLine();
  }
  call.durationText.Assign(Columns(line, kDurationColumn, kClockLength));
}

// Adds a charged call into totals; a cost of zero or below changes nothing.
void AddCall(const ChargeResult& result) {
  if (result.cost <= 0) return;
  std::int32_t units = result.units;  // widened with its sign
  AddWrapping(totals.totalCost, result.cost);
  AddWrapping(totals.totalUnits, units);
  if (result.zoneClass == ZoneClass::Zonal)
    AddWrapping(totals.zonalUnits, units);
  else if (result.zoneClass == ZoneClass::InterzonalA)
    AddWrapping(totals.interzonalAUnits, units);
  else
    AddWrapping(totals.interzonalBUnits, units);
  if (result.period == TariffPeriod::DoubleDuration)
    AddWrapping(totals.doubleDurationCalls, 1);
  else
    AddWrapping(totals.normalCalls, 1);
  AddWrapping(totals.totalSeconds, result.seconds);
}

}  // namespace

// The screen's message names the path as written; the report says where on Linux it was
// looked for.
void OpenLog() {
  CloseTextFile(logFile);
  if (!OpenLogPath(logFile, settings.logPath.View())) {
    ReportLogLookup(settings.logPath.View(), settings.logPathCut);
    FatalStop(MessageWithPath(kCannotOpenStart, kCannotOpenEnd).View());
  }
  if (!HasMoreData(logFile)) FatalStop(MessageWithPath(kCannotOpenStart, kCannotOpenEnd).View());
}

void ScanLog() {
  totals = Totals{};
  const DateRange range{DayMonthYearKey(settings.startDate.View()), DayMonthYearKey(settings.endDate.View())};
  do {
    // Searching: a connection line dated inside the range starts a call.
    std::string_view line = ReadCountedLine();
    if (!CarriesMarker(line, kConnectionMarker) || !DatedInRange(line, range)) continue;
    // Call found. Its texts are taken first, for HasMoreData may read over the line.
    CallRecord call;
    TakeStart(line, call);
    if (!HasMoreData(logFile)) return;  // a connection line as the last line is dropped
    // Number: the very next line, whatever it holds.
    TakeNumber(ReadCountedLine(), call);
    SeekEnd(call);
    // Charging.
    ChargeResult result = ChargeCall(call);
    AddCall(result);
    if (callList.active) ListCall(call, result);
  } while (HasMoreData(logFile));
}

void CloseLog() { CloseTextFile(logFile); }

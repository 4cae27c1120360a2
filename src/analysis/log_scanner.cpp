// The log scanner. The log is read in one pass: every line is counted and tested for the
// marker of a connection (or, while a call's end is sought, of its end) by one compare of
// fixed columns; the texts of a call are only put together for a call in the range.
#include "analysis/log_scanner.h"

#include <cstring>
#include <string_view>

#include "analysis/call_charging.h"
#include "analysis/log_path.h"
#include "analysis/totals.h"
#include "app/fatal_stop.h"
#include "config/settings.h"
#include "text/cp437.h"
#include "text/date_key.h"

namespace {

TextFile logFile;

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
constexpr std::size_t kNumberColumn = 39;    // the number dialled, 39 to the end
constexpr std::size_t kDurationColumn = 36;  // duration HH:MM:SS on the end line, 36-43

using MessageText = BoundedString<2 * kLineCapacity>;

// A message made of a fixed start, the log path as written, and a fixed end.
MessageText MessageWithPath(std::string_view start, std::string_view end) {
  MessageText message(start);
  message.Append(settings.logPath.View());
  message.Append(end);
  return message;
}

// True when characters 21-34 of `line` are exactly `marker`.
bool HasMarker(const LineText& line, std::string_view marker) {
  return line.Length() >= kMarkerColumn - 1 + marker.size() &&
         std::memcmp(line.chars.data() + (kMarkerColumn - 1), marker.data(), marker.size()) == 0;
}

// Reads the next line into lineBuffer and counts it.
void ReadCountedLine() {
  ReadLine(logFile, lineBuffer);
  AddWrapping(totals.linesRead, 1);
}

// ---- One call ----

struct DateRange {
  DateKey first;
  DateKey last;
};

// The date key of a connection line, in the log's own date order.
DateKey ConnectionDateKey(const LineText& line) {
  if (settings.usDateFormat) return MakeDateKey(line.View(), 17, 11, 14);
  return MakeDateKey(line.View(), 17, 14, 11);
}

bool StartsCallInRange(const LineText& line, const DateRange& range) {
  if (!HasMarker(line, kConnectionMarker)) return false;
  DateKey key = ConnectionDateKey(line);
  return !(key.View() < range.first.View()) && !(range.last.View() < key.View());
}

// Date and start time of the call from its connection line; a month-first date is put
// into day/month/year order here.
void TakeStart(const LineText& line, CallRecord& call) {
  call.timeText.Assign(line.Copy(kTimeColumn, 8));
  if (settings.usDateFormat) {
    call.dateText.Assign(line.Copy(14, 3));
    call.dateText.Append(line.Copy(11, 3));
    call.dateText.Append(line.Copy(17, 2));
  } else {
    call.dateText.Assign(line.Copy(kDateColumn, 8));
  }
}

// Reads lines up to the next end line and takes the duration from it. A log that ends
// first stops the run.
void SeekEnd(CallRecord& call) {
  while (true) {
    ReadCountedLine();
    if (HasMarker(lineBuffer, kEndMarker)) break;
    if (!HasMoreData(logFile)) FatalStop(MessageWithPath(kAbnormalEndStart, kAbnormalEndEnd).View());
  }
  call.durationText.Assign(lineBuffer.Copy(kDurationColumn, 8));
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

// From a connection line in lineBuffer that is not the last line: the number line, the
// search for the end line, the charge and its totals.
void ScanCall() {
  CallRecord call;
  TakeStart(lineBuffer, call);
  ReadCountedLine();
  call.numberText = NumberOnLine(lineBuffer);
  SeekEnd(call);
  AddCall(ChargeCall(call));
}

}  // namespace

BoundedString<20> NumberOnLine(const LineText& line) {
  BoundedString<20> number;
  for (std::size_t i = kNumberColumn - 1; i < line.Length() && number.Length() < number.Capacity(); ++i) {
    char c = line.chars[i];
    if (c >= '0' && c <= '9') number.Append(c);
  }
  return number;
}

void OpenLog() {
  CloseTextFile(logFile);
  if (!OpenLogPath(logFile, settings.logPath.View()) || !HasMoreData(logFile))
    FatalStop(MessageWithPath(kCannotOpenStart, kCannotOpenEnd).View());
}

// A connection line that is the last line of the log starts no call: it is dropped
// without a message.
void ScanLog() {
  totals = Totals{};
  DateRange range{DayMonthYearKey(settings.startDate.View()), DayMonthYearKey(settings.endDate.View())};
  do {
    ReadCountedLine();
    if (StartsCallInRange(lineBuffer, range)) {
      if (!HasMoreData(logFile)) return;
      ScanCall();
    }
  } while (HasMoreData(logFile));
}

void CloseLog() { CloseTextFile(logFile); }

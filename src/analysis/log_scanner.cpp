// The log scanner. The log is read in one pass: every line is counted and tested for the
// marker of a connection (or, while a call's end is sought, of its end) by one compare of
// fixed columns; the texts of a call are only put together for a call in the range.
#include "analysis/log_scanner.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/call_charging.h"
#include "analysis/log_path.h"
#include "analysis/totals.h"
#include "app/fatal_stop.h"
#include "config/settings.h"
#include "text/cp437.h"
#include "text/date_key.h"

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

constexpr std::size_t kMarkerLength = 14;
static_assert(kConnectionMarker.size() == kMarkerLength && kEndMarker.size() == kMarkerLength);

// The 8 bytes at `bytes`, as one number (for comparing, not for their value).
std::uint64_t EightBytes(const char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// True when characters 21-34 of `line` are exactly `marker`, compared as two overlapping
// blocks of 8 bytes.
bool HasMarker(const LineText& line, std::string_view marker) {
  const char* columns = line.chars.data() + (kMarkerColumn - 1);
  return line.Length() >= kMarkerColumn - 1 + kMarkerLength && EightBytes(columns) == EightBytes(marker.data()) &&
         EightBytes(columns + 6) == EightBytes(marker.data() + 6);
}

// Reads the next line into lineBuffer and counts it.
void ReadCountedLine() {
  ReadLine(logFile, lineBuffer);
  AddWrapping(totals.linesRead, 1);
}

// ---- One call ----

// 1 for the digits "0" to "9", 0 for every other byte.
constexpr std::array<std::uint8_t, 256> kDigitTable = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = 1;
  return table;
}();

// The digits of `line` from column 39 on, at most 20, into `number`. Every character is
// stored and only a digit moves the end on, by a table rather than a branch: digits and
// other characters alternate without a pattern, which a branch would mispredict.
void KeepNumber(const LineText& line, BoundedString<20>& number) {
  std::size_t kept = 0;
  for (std::size_t i = kNumberColumn - 1; i < line.Length(); ++i) {
    unsigned char c = static_cast<unsigned char>(line.chars[i]);
    number.chars[kept] = static_cast<char>(c);
    kept += kDigitTable[c];
    if (kept == number.Capacity()) break;
  }
  number.length = kept;
}

// The date keys of startDate and endDate. When both have their six characters, as they
// do for every date of the configuration that is whole, they are also kept as numbers
// that order as the texts do, and a line's key is compared as a number.
struct DateRange {
  DateKey first;
  DateKey last;
  bool packed = false;
  std::uint64_t firstPacked = 0;
  std::uint64_t lastPacked = 0;
};

constexpr std::size_t kKeyLength = 6;

// The six characters at `key` as one number, the first one highest.
std::uint64_t PackedKey(const char* key) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < kKeyLength; ++i) value = value << 8 | static_cast<unsigned char>(key[i]);
  return value;
}

DateRange RangeOfSettings() {
  DateRange range{DayMonthYearKey(settings.startDate.View()), DayMonthYearKey(settings.endDate.View())};
  range.packed = range.first.Length() == kKeyLength && range.last.Length() == kKeyLength;
  if (range.packed) {
    range.firstPacked = PackedKey(range.first.chars.data());
    range.lastPacked = PackedKey(range.last.chars.data());
  }
  return range;
}

// True for a connection line whose date key lies in the range. The line reaches column
// 34, so its date (columns 11-18) is whole: the key is put together in place.
bool StartsCallInRange(const LineText& line, const DateRange& range) {
  if (!HasMarker(line, kConnectionMarker)) return false;
  const char* date = line.chars.data() + (kDateColumn - 1);
  std::size_t monthAt = settings.usDateFormat ? 0 : 3;  // MM/DD/YY or DD/MM/YY
  std::size_t dayAt = settings.usDateFormat ? 3 : 0;
  const char key[kKeyLength] = {date[6], date[7], date[monthAt], date[monthAt + 1], date[dayAt], date[dayAt + 1]};
  if (range.packed) {
    std::uint64_t packed = PackedKey(key);
    return packed >= range.firstPacked && packed <= range.lastPacked;
  }
  std::string_view text(key, kKeyLength);
  return !(text < range.first.View()) && !(range.last.View() < text);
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
  KeepNumber(lineBuffer, call.numberText);
  SeekEnd(call);
  AddCall(ChargeCall(call));
}

}  // namespace

BoundedString<20> NumberOnLine(const LineText& line) {
  BoundedString<20> number;
  KeepNumber(line, number);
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
  const DateRange range = RangeOfSettings();
  do {
    ReadCountedLine();
    if (StartsCallInRange(lineBuffer, range)) {
      if (!HasMoreData(logFile)) return;
      ScanCall();
    }
  } while (HasMoreData(logFile));
}

void CloseLog() { CloseTextFile(logFile); }

// The log scanner. The log is read in one pass: every line is counted and tested, where
// it lies in the read buffer, for the marker of a connection (or, while a call's end is
// sought, of its end) by one compare of fixed columns; the texts of a call in the range
// are taken from its lines there. Only a line that straddles two reads of the file is
// put together in lineBuffer, and then read from there.
#include "analysis/log_scanner.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/call_charging.h"
#include "analysis/log_path.h"
#include "analysis/number_digits.h"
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
constexpr std::size_t kDurationColumn = 36;  // duration HH:MM:SS on the end line, 36-43

using MessageText = BoundedString<2 * kLineCapacity>;

// A message made of a fixed start, the log path as written, and a fixed end.
MessageText MessageWithPath(std::string_view start, std::string_view end) {
  MessageText message(start);
  message.Append(settings.logPath.View());
  message.Append(end);
  return message;
}

constexpr LineMarker kConnectionLine{kMarkerColumn, kConnectionMarker};
constexpr LineMarker kEndLine{kMarkerColumn, kEndMarker};

// Reads the next line, where it lies in the read buffer when it can, and counts it.
std::string_view ReadCountedLine() {
  AddWrapping(totals.linesRead, 1);
  return ReadLineInPlace(logFile, lineBuffer);
}

// ---- One call ----

// The start of `line` with kNumberReach bytes readable from it: where it lies in the
// read buffer when that holds as many, else `padded`, into which it is copied (zeros
// after it).
const char* NumberLineBytes(std::string_view line, std::array<char, kNumberReach>& padded) {
  auto address = [](const char* p) { return reinterpret_cast<std::uintptr_t>(p); };
  const char* buffer = logFile.buffer.data();
  if (address(line.data()) >= address(buffer) &&
      address(line.data()) + kNumberReach <= address(buffer) + logFile.buffer.size())
    return line.data();
  padded = {};
  std::memcpy(padded.data(), line.data(), line.size());
  return padded.data();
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

// The two characters at `at` as one number, the first one highest.
std::uint64_t PackedPair(const char* at) {
  return static_cast<std::uint64_t>(static_cast<unsigned char>(at[0])) << 8 | static_cast<unsigned char>(at[1]);
}

// True for a connection line whose date key lies in the range. The line reaches column
// 34, so its date (columns 11-18) is whole: the key is put together in place, as a
// number like PackedKey's when the range is kept so.
bool StartsCallInRange(std::string_view line, const DateRange& range) {
  if (!CarriesMarker(line, kConnectionLine)) return false;
  const char* date = line.data() + (kDateColumn - 1);
  std::size_t monthAt = settings.usDateFormat ? 0 : 3;  // MM/DD/YY or DD/MM/YY
  std::size_t dayAt = settings.usDateFormat ? 3 : 0;
  if (range.packed) {
    std::uint64_t packed = PackedPair(date + 6) << 32 | PackedPair(date + monthAt) << 16 | PackedPair(date + dayAt);
    return packed >= range.firstPacked && packed <= range.lastPacked;
  }
  const char key[kKeyLength] = {date[6], date[7], date[monthAt], date[monthAt + 1], date[dayAt], date[dayAt + 1]};
  std::string_view text(key, kKeyLength);
  return !(text < range.first.View()) && !(range.last.View() < text);
}

// Copies the 8 characters from 1-based `column` of `line` into `text`; the line holds them.
void TakeEight(std::string_view line, std::size_t column, BoundedString<8>& text) {
  std::memcpy(text.chars.data(), line.data() + (column - 1), 8);
  text.length = 8;
}

// Date and start time of the call from its connection line, which reaches column 34, so
// that both are whole; a month-first date is put into day/month/year order here.
void TakeStart(std::string_view line, CallRecord& call) {
  TakeEight(line, kTimeColumn, call.timeText);
  if (settings.usDateFormat) {
    call.dateText.Assign(line.substr(13, 3));
    call.dateText.Append(line.substr(10, 3));
    call.dateText.Append(line.substr(16, 2));
  } else {
    TakeEight(line, kDateColumn, call.dateText);
  }
}

// Reads the number line and keeps its digits.
void TakeNumber(CallRecord& call) {
  std::string_view line = ReadCountedLine();
  std::array<char, kNumberReach> padded;
  KeepNumber(NumberLineBytes(line, padded), line.size(), call.numberText);
}

// Reads lines up to the next end line and takes the duration from it. A log that ends
// first stops the run.
void SeekEnd(CallRecord& call) {
  std::string_view line = ReadLinesUpToInline(logFile, kEndLine, lineBuffer, totals.linesRead);
  if (!CarriesMarker(line, kEndLine)) FatalStop(MessageWithPath(kAbnormalEndStart, kAbnormalEndEnd).View());
  if (line.size() >= kDurationColumn - 1 + 8)
    TakeEight(line, kDurationColumn, call.durationText);
  else if (line.size() >= kDurationColumn)
    call.durationText.Assign(line.substr(kDurationColumn - 1));  // shorter
  else
    call.durationText.Clear();
}

// `value` where `keep` holds, else 0, without a branch.
std::int32_t Kept(bool keep, std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & (0u - static_cast<std::uint32_t>(keep)));
}

// Adds a charged call into totals; a cost of zero or below changes nothing. Every
// counter is added to, with 0 where the call does not count, rather than picked by a
// branch: calls of every kind, charged or not, come mixed.
void AddCall(const ChargeResult& result) {
  bool charged = result.cost > 0;
  std::int32_t units = result.units;  // widened with its sign
  bool zonal = result.zoneClass == ZoneClass::Zonal;
  bool interzonalA = result.zoneClass == ZoneClass::InterzonalA;
  bool interzonalB = !zonal && !interzonalA;  // every other value counts as InterzonalB
  bool doubleDuration = result.period == TariffPeriod::DoubleDuration;
  AddWrapping(totals.totalCost, Kept(charged, result.cost));
  AddWrapping(totals.totalUnits, Kept(charged, units));
  AddWrapping(totals.zonalUnits, Kept(charged && zonal, units));
  AddWrapping(totals.interzonalAUnits, Kept(charged && interzonalA, units));
  AddWrapping(totals.interzonalBUnits, Kept(charged && interzonalB, units));
  AddWrapping(totals.doubleDurationCalls, Kept(charged && doubleDuration, 1));
  AddWrapping(totals.normalCalls, Kept(charged && !doubleDuration, 1));
  AddWrapping(totals.totalSeconds, Kept(charged, result.seconds));
}

// From the start of a call taken from its connection line, which is not the last line:
// the number line, the search for the end line, the charge and its totals.
void ScanCall(CallRecord& call, const ChargingTables& tables) {
  TakeNumber(call);
  SeekEnd(call);
  AddCall(ChargeCall(call, tables));
}

}  // namespace

BoundedString<20> NumberOnLine(const LineText& line) {
  std::array<char, kNumberReach> padded{};
  std::memcpy(padded.data(), line.chars.data(), line.Length());
  BoundedString<20> number;
  KeepNumber(padded.data(), line.Length(), number);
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
  const ChargingTables tables = PrepareCharging();
  do {
    std::string_view line = ReadLinesUpToInline(logFile, kConnectionLine, lineBuffer, totals.linesRead);
    if (StartsCallInRange(line, range)) {
      // Taken before HasMoreData, which may refill the read buffer.
      CallRecord call;
      TakeStart(line, call);
      if (!HasMoreData(logFile)) return;
      ScanCall(call, tables);
    }
  } while (HasMoreData(logFile));
}

void CloseLog() { CloseTextFile(logFile); }

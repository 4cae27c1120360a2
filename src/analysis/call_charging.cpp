#include "analysis/call_charging.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/field_conversion.h"
#include "app/fatal_stop.h"
#include "app/run_end.h"
#include "calendar/calendar.h"
#include "config/settings.h"
#include "text/cp437.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr auto kCorruptLogMessage = Cp437("Fichier LOG de Qmodem anormal ou corrompu !");
constexpr auto kBadDateMessage =
    Cp437("Dates du fichier LOG anormales; vérifiez le format dans la configuration!");
constexpr auto kCostLimitReport =
    Cp437("coût d'un appel hors de la limite de 32 bits (unités x prix unité)");

// ---- The tariff ----

// Seconds of one unit at the Normal period, by zone class; DoubleDuration doubles them.
constexpr std::array<std::int32_t, 3> kSecondsPerUnit = {360, 180, 40};
// Carries every quotient that is not whole past the next whole number (divisors <= 720).
constexpr double kUnitAddend = 0.999;
// The Normal period runs from 08:00:00 to 18:29:59 inclusive.
constexpr std::int32_t kNormalFirstSecond = 8 * 3600;
constexpr std::int32_t kNormalLastSecond = 18 * 3600 + 29 * 60 + 59;
// Year fields above this are 19xx, the others 20xx.
constexpr std::int16_t kLastYearOf1900s = 80;

// ---- Fields ----

// The low 8 bits of a converted field: -1 gives 255.
std::uint8_t LowByte(std::int32_t value) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

// The low 16 bits of a converted field, as a signed value.
std::int16_t LowWord(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

// Converts one field and checks the conversion at once; returns only on success.
std::int32_t ConvertChecked(std::string_view field) {
  FieldConversion conversion = ConvertField(field);
  CheckLogConversion(conversion.errorPosition);
  return conversion.value;
}

// The 8-bit field at characters first and first + 1 of `text` (fewer past its end).
std::uint8_t ConvertByte(const BoundedString<8>& text, std::size_t first) {
  return LowByte(ConvertChecked(text.Copy(first, 2)));
}

// Hours, minutes and seconds of an HH:MM:SS text as seconds; each field is checked.
std::int32_t ConvertClock(const BoundedString<8>& text) {
  std::int32_t hours = ConvertByte(text, 1);
  std::int32_t minutes = ConvertByte(text, 4);
  std::int32_t seconds = ConvertByte(text, 7);
  return hours * 3600 + minutes * 60 + seconds;
}

// The usual date, time and duration texts of the log, 8 characters whose fields are
// plain digits, are tested and converted as numbers of 8 bytes, the first character
// lowest (so only where numbers are stored little-endian), rather than one field and
// one character at a time. For such texts ConvertField gives the same values and no
// error; every other text goes through ConvertField.
constexpr bool kFieldsAsNumbers = std::endian::native == std::endian::little;
constexpr std::uint64_t kFieldBytes = 0xFFFF00FFFF00FFFFu;  // characters 1-2, 4-5 and 7-8
constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0u & kFieldBytes;
constexpr std::uint64_t kZeros = 0x3030303030303030u & kFieldBytes;  // "0" in each field byte
constexpr std::uint64_t kSixes = 0x0606060606060606u & kFieldBytes;

// The field characters of `text` (its first 8 bytes, whatever its length) as one number,
// the separators cleared.
std::uint64_t FieldBytes(const BoundedString<8>& text) {
  std::uint64_t bytes;
  std::memcpy(&bytes, text.chars.data(), sizeof bytes);
  return bytes & kFieldBytes;
}

// Zero when all six field characters are digits: a digit has the high nibble 3, and
// adding 6 to it leaves the high nibble 3.
std::uint64_t NonDigits(std::uint64_t fieldBytes) {
  return ((fieldBytes & kHighNibbles) ^ kZeros) | (((fieldBytes + kSixes) & kHighNibbles) ^ kZeros);
}

// The values of the three fields of digits, in bytes 0, 3 and 6: tens × 10 + ones.
std::uint64_t FieldValues(std::uint64_t fieldBytes) {
  std::uint64_t digits = fieldBytes - kZeros;
  return digits * 10 + (digits >> 8);
}

// Field 0, 1 or 2 of FieldValues.
std::uint32_t FieldValue(std::uint64_t values, int field) {
  return static_cast<std::uint32_t>(values >> (24 * field) & 0xFF);
}

// FieldValues of an HH:MM:SS text in seconds.
std::int32_t ClockSeconds(std::uint64_t values) {
  return static_cast<std::int32_t>(FieldValue(values, 0) * 3600 + FieldValue(values, 1) * 60 + FieldValue(values, 2));
}

// ---- Steps of a call ----

// The first three characters of the number as one value, the first lowest, with 0 in
// place of each character past its end. Dialled numbers come in no order, so the tests
// on their first digits are made on this value rather than by a branch each.
std::uint32_t NumberStart(const BoundedString<20>& number) {
  unsigned char c[4];
  std::memcpy(c, number.chars.data(), 4);  // one load of the first four
  std::uint32_t start = static_cast<std::uint32_t>(c[0]) | static_cast<std::uint32_t>(c[1]) << 8 |
                        static_cast<std::uint32_t>(c[2]) << 16;
  std::uint32_t kept = number.Length() >= 3 ? 0xFFFFFFu : (std::uint32_t{1} << (8 * number.Length())) - 1;
  return start & kept;
}

// The value NumberStart gives for a number of at most three characters, `text`.
constexpr std::uint32_t StartValue(std::string_view text) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return value;
}

constexpr std::uint32_t kFirstTwo = 0xFFFFu;
constexpr std::uint32_t kFirstOne = 0xFFu;

// Numbers beginning "078" or "00" cost nothing and are not looked at further.
bool IsNeverCharged(std::uint32_t numberStart) {
  return numberStart == StartValue("078") || (numberStart & kFirstTwo) == StartValue("00");
}

struct CallDate {
  std::int16_t year;  // four digits
  std::uint8_t month;
  std::uint8_t day;
};

// The date check and the century: a day or month out of range stops the run; the
// two-digit year becomes a four-digit one.
CallDate CheckedDate(std::uint8_t day, std::uint8_t month, std::int16_t year) {
  if (day < 1 || day > 31 || month < 1 || month > 12) FatalStop(kBadDateMessage);
  return {static_cast<std::int16_t>(year + (year > kLastYearOf1900s ? 1900 : 2000)), month, day};
}

// Day, month and year of the date text, each checked as it is converted, then the range
// of day and month; the two-digit year becomes a four-digit one.
CallDate ConvertDate(const BoundedString<8>& dateText) {
  std::uint8_t day = ConvertByte(dateText, 1);
  std::uint8_t month = ConvertByte(dateText, 4);
  std::int16_t year = LowWord(ConvertChecked(dateText.Copy(7, 2)));
  return CheckedDate(day, month, year);
}

// True on Saturdays, Sundays and public holidays.
bool IsOffPeakDay(const CallDate& date) {
  std::uint8_t weekday = DayOfWeek(date.year, date.month, date.day);
  return weekday == kSaturday || weekday == kSunday || IsPublicHoliday(date.year, date.month, date.day);
}

// IsOffPeakDay of the date of the last call charged. The calls of a log come in runs of
// the same day, and the calendar rules are pure functions of the date, so the answer
// can be kept; the key 0 (month 0) is never a date that reaches here.
struct DayMemo {
  std::uint32_t key = 0;
  bool offPeak = false;
};
DayMemo lastDay;

bool IsOffPeakDayRemembered(const CallDate& date) {
  std::uint32_t key = static_cast<std::uint32_t>(static_cast<std::uint16_t>(date.year)) << 16 |
                      static_cast<std::uint32_t>(date.month) << 8 | date.day;
  if (key != lastDay.key) {
    lastDay.offPeak = IsOffPeakDay(date);
    lastDay.key = key;
  }
  return lastDay.offPeak;
}

// DoubleDuration on Saturdays, Sundays and holidays and outside 08:00:00-18:29:59; only
// the start of the call counts.
TariffPeriod PeriodAt(const CallDate& date, std::int32_t startSecond) {
  // One test of the three, not a branch each: start times come in no order.
  unsigned offPeak = static_cast<unsigned>(IsOffPeakDayRemembered(date)) |
                     static_cast<unsigned>(startSecond < kNormalFirstSecond) |
                     static_cast<unsigned>(startSecond > kNormalLastSecond);
  return offPeak ? TariffPeriod::DoubleDuration : TariffPeriod::Normal;
}

// A zone code as one number: its characters, the first lowest (as NumberStart gives
// them), and its length, 0 to 3, in the top byte, so that codes of different lengths
// never match. No code gives kNoZoneKey.
std::uint32_t ZoneKey(std::uint32_t characters, std::size_t length) {
  return characters | static_cast<std::uint32_t>(length) << 24;
}
constexpr std::uint32_t kNoZoneKey = 0xFFFFFFFFu;

// True when `key` is one of the zone keys. All of them are compared, whatever the key:
// which one matches does not matter, and there are only 20.
bool IsListed(std::uint32_t key, const std::array<std::uint32_t, kZoneCount>& zoneKeys) {
#if defined(__SSE2__)
  static_assert(kZoneCount % 4 == 0);
  __m128i wanted = _mm_set1_epi32(static_cast<int>(key));
  __m128i matches = _mm_setzero_si128();
  for (std::size_t i = 0; i < kZoneCount; i += 4)
    matches = _mm_or_si128(matches, _mm_cmpeq_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(&zoneKeys[i])), wanted));
  return _mm_movemask_epi8(matches) != 0;
#else
  bool listed = false;
  for (std::uint32_t zoneKey : zoneKeys) listed |= zoneKey == key;
  return listed;
#endif
}

// Zonal without a leading "0"; else InterzonalA when the zone code is in the zone table,
// InterzonalB otherwise. The code is "02"/"03" or the first three digits (fewer when the
// number is shorter).
ZoneClass ZoneOf(std::uint32_t numberStart, std::size_t numberLength, const ChargingTables& tables) {
  std::uint32_t firstTwo = numberStart & kFirstTwo;
  bool twoDigitCode =
      (static_cast<unsigned>(firstTwo == StartValue("02")) | static_cast<unsigned>(firstTwo == StartValue("03"))) != 0;
  std::size_t shortLength = numberLength < 3 ? numberLength : 3;
  std::uint32_t key = twoDigitCode ? ZoneKey(firstTwo, 2) : ZoneKey(numberStart, shortLength);
  bool listed = IsListed(key, tables.zoneKeys);
  // Zonal (0) without a leading "0", else InterzonalA (1) or InterzonalB (2): worked
  // out rather than branched to.
  std::uint32_t leadingZero = (numberStart & kFirstOne) == StartValue("0");
  return static_cast<ZoneClass>(leadingZero * (2 - static_cast<std::uint32_t>(listed)));
}

// 1 / divisor for each unit length of the tariff, by period (Normal, DoubleDuration) and
// zone class: a multiplication waits far less for its result than a division.
constexpr std::array<std::array<double, 3>, 2> kUnitsPerSecond = {{
    {1.0 / kSecondsPerUnit[0], 1.0 / kSecondsPerUnit[1], 1.0 / kSecondsPerUnit[2]},
    {1.0 / (2 * kSecondsPerUnit[0]), 1.0 / (2 * kSecondsPerUnit[1]), 1.0 / (2 * kSecondsPerUnit[2])},
}};

// The seconds rounded up to whole units of the period and zone class: the whole part of
// seconds / divisor + 0.999. The quotient is formed as seconds × (1 / divisor), which
// differs from the divided one by less than 10^-11 (below 23,340 units); the sum with
// 0.999 is whole-number-plus-0.999 for a whole quotient and at least 1/720 - 0.001 away
// from a whole number otherwise, so its whole part is the same. The conversion to an
// integer truncates as trunc() would, the value lying between 0 and 23,340.
std::int16_t UnitsFor(std::int32_t seconds, TariffPeriod period, ZoneClass zoneClass) {
  const std::array<double, 3>& perSecond = kUnitsPerSecond[period == TariffPeriod::DoubleDuration ? 1 : 0];
  double units = static_cast<double>(seconds) * perSecond[static_cast<std::size_t>(zoneClass)] + kUnitAddend;
  return static_cast<std::int16_t>(static_cast<std::int32_t>(units));  // at most 933,555 / 40 = 23,339
}

// units × unitPrice to the nearest franc, halves away from zero; a product that does not
// fit 32 bits (or is not a number) ends the run rather than wrapping. Below 2^32 in size
// the whole part of the product fits 64 bits and the product minus it is exact, so the
// fraction decides the rounding exactly as round() does.
std::int32_t CostOf(std::int16_t units, double unitPrice) {
  double product = units * unitPrice;
  if (!(product > -4294967296.0 && product < 4294967296.0)) StopOnLimitExceeded(kCostLimitReport);
  std::int64_t whole = static_cast<std::int64_t>(product);  // toward zero
  double fraction = product - static_cast<double>(whole);
  if (fraction >= 0.5) ++whole;
  if (fraction <= -0.5) --whole;
  if (whole < INT32_MIN || whole > INT32_MAX) StopOnLimitExceeded(kCostLimitReport);
  return static_cast<std::int32_t>(whole);
}

}  // namespace

void CheckLogConversion(std::int16_t errorPosition) {
  if (errorPosition != 0) FatalStop(kCorruptLogMessage);
}

ChargingTables PrepareCharging() {
  ChargingTables tables;
  tables.zoneKeys.fill(kNoZoneKey);
  // Entries up to the first empty one; an empty entry matches no code, as a code
  // begins with "0".
  for (std::size_t i = 0; i < kZoneCount && !zoneTable.entries[i].Empty(); ++i) {
    const BoundedString<3>& entry = zoneTable.entries[i];
    std::uint32_t characters = 0;
    for (std::size_t c = 0; c < entry.Length(); ++c)
      characters |= static_cast<std::uint32_t>(static_cast<unsigned char>(entry.chars[c])) << (8 * c);
    tables.zoneKeys[i] = ZoneKey(characters, entry.Length());
  }
  tables.unitPrice = settings.unitPrice;
  return tables;
}

ChargeResult ChargeCall(const CallRecord& call) { return ChargeCall(call, PrepareCharging()); }

ChargeResult ChargeCall(const CallRecord& call, const ChargingTables& tables) {
  ChargeResult result;
  std::uint32_t numberStart = NumberStart(call.numberText);
  if (IsNeverCharged(numberStart)) return result;

  CallDate date;
  std::int32_t startSecond;
  std::uint64_t dateBytes = FieldBytes(call.dateText);
  std::uint64_t startBytes = FieldBytes(call.timeText);
  std::uint64_t durationBytes = FieldBytes(call.durationText);
  bool usual = kFieldsAsNumbers && ((call.dateText.Length() ^ 8) | (call.timeText.Length() ^ 8) |
                                    (call.durationText.Length() ^ 8) | NonDigits(dateBytes) | NonDigits(startBytes) |
                                    NonDigits(durationBytes)) == 0;
  if (usual) {
    // No field can fail to convert: only the date check can stop the run, as it would
    // after the date fields.
    std::uint64_t dateValues = FieldValues(dateBytes);
    date = CheckedDate(static_cast<std::uint8_t>(FieldValue(dateValues, 0)),
                       static_cast<std::uint8_t>(FieldValue(dateValues, 1)),
                       static_cast<std::int16_t>(FieldValue(dateValues, 2)));
    startSecond = ClockSeconds(FieldValues(startBytes));
    result.seconds = ClockSeconds(FieldValues(durationBytes));
  } else {
    date = ConvertDate(call.dateText);
    startSecond = ConvertClock(call.timeText);
    result.seconds = ConvertClock(call.durationText);
  }
  result.period = PeriodAt(date, startSecond);
  result.zoneClass = ZoneOf(numberStart, call.numberText.Length(), tables);
  result.units = UnitsFor(result.seconds, result.period, result.zoneClass);
  result.cost = CostOf(result.units, tables.unitPrice);
  return result;
}

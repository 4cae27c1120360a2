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

// The date of the last call whose fields were usual, as its FieldBytes, and whether it
// is an off-peak day. The calls of a log come in runs of the same day, and both the
// date check and the calendar rules depend on those bytes alone, so the later calls of
// a run take the answer kept. No usual date has the bytes 0.
struct DayMemo {
  std::uint64_t fieldBytes = 0;
  bool offPeak = false;
};
DayMemo lastDay;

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

// IsOffPeakDay of each day of the years that two-digit year fields give, 1981 to 2080,
// kept as it is first asked: 0 not asked yet, else 1 + the answer. The calendar rules
// are pure functions of the date, and a log comes back to the same days again and
// again (made-up logs go round their range of dates).
constexpr std::int16_t kFirstKeptYear = 1981;
constexpr std::size_t kKeptYears = 100;
std::array<std::uint8_t, kKeptYears * 12 * 31> offPeakDays{};

// IsOffPeakDay of a checked date (day 1-31, month 1-12), kept for later calls.
bool IsOffPeakDayKept(const CallDate& date) {
  std::size_t year = static_cast<std::size_t>(date.year - kFirstKeptYear);  // huge when before 1981
  if (year >= kKeptYears) return IsOffPeakDay(date);
  std::uint8_t& kept = offPeakDays[(year * 12 + (date.month - 1u)) * 31 + (date.day - 1u)];
  if (kept == 0) kept = static_cast<std::uint8_t>(1 + IsOffPeakDay(date));
  return kept == 2;
}

// DoubleDuration on Saturdays, Sundays and holidays (`offPeakDay`) and outside
// 08:00:00-18:29:59; only the start of the call counts.
TariffPeriod PeriodAt(bool offPeakDay, std::int32_t startSecond) {
  // One test of the three, not a branch each: start times come in no order.
  unsigned offPeak = static_cast<unsigned>(offPeakDay) | static_cast<unsigned>(startSecond < kNormalFirstSecond) |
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
  // The one key or the other, picked without a branch: numbers come in no order.
  std::uint32_t twoDigitKey = ZoneKey(firstTwo, 2);
  std::uint32_t longKey = ZoneKey(numberStart, shortLength);
  std::uint32_t key = longKey ^ ((twoDigitKey ^ longKey) & (0u - static_cast<std::uint32_t>(twoDigitCode)));
  bool listed = IsListed(key, tables.zoneKeys);
  // Zonal (0) without a leading "0", else InterzonalA (1) or InterzonalB (2): worked
  // out rather than branched to.
  std::uint32_t leadingZero = (numberStart & kFirstOne) == StartValue("0");
  return static_cast<ZoneClass>(leadingZero * (2 - static_cast<std::uint32_t>(listed)));
}

// The seconds of one unit, by period (Normal, DoubleDuration) and zone class.
constexpr std::array<std::array<std::uint64_t, 3>, 2> kUnitLengths = {{
    {kSecondsPerUnit[0], kSecondsPerUnit[1], kSecondsPerUnit[2]},
    {2 * kSecondsPerUnit[0], 2 * kSecondsPerUnit[1], 2 * kSecondsPerUnit[2]},
}};

// n / length, rounded down, is (n × the length's factor) / 2^40, rounded down, for every
// n below 2^20: the factor is 2^40 / length rounded up, too large by e < length, and the
// product too large by n × e / 2^40 < 2^30 / 2^40 of a unit, less than the 1 / length
// that n / length stands at least below the next whole number. A multiplication waits
// far less for its result than a division.
constexpr int kFactorShift = 40;
constexpr std::array<std::array<std::uint64_t, 3>, 2> MakeUnitFactors() {
  std::array<std::array<std::uint64_t, 3>, 2> factors{};
  for (std::size_t period = 0; period < 2; ++period)
    for (std::size_t zone = 0; zone < 3; ++zone) {
      std::uint64_t length = kUnitLengths[period][zone];
      factors[period][zone] = ((std::uint64_t{1} << kFactorShift) + length - 1) / length;
    }
  return factors;
}
constexpr std::array<std::array<std::uint64_t, 3>, 2> kUnitFactors = MakeUnitFactors();

// units × unitPrice to the nearest franc, halves away from zero, into `cost`; false when
// the product does not fit 32 bits (or is not a number). Below 2^32 in size the whole
// part of the product fits 64 bits and the product minus it is exact, so the fraction
// decides the rounding exactly as round() does.
bool RoundedCost(std::int32_t units, double unitPrice, std::int32_t& cost) {
  double product = units * unitPrice;
  if (!(product > -4294967296.0 && product < 4294967296.0)) return false;
  std::int64_t whole = static_cast<std::int64_t>(product);  // toward zero
  double fraction = product - static_cast<double>(whole);
  if (fraction >= 0.5) ++whole;
  if (fraction <= -0.5) --whole;
  if (whole < INT32_MIN || whole > INT32_MAX) return false;
  cost = static_cast<std::int32_t>(whole);
  return true;
}

// RoundedCost, or the end of the run as a limit failure rather than a wrapped cost.
std::int32_t CostOf(std::int32_t units, double unitPrice) {
  std::int32_t cost = 0;
  if (!RoundedCost(units, unitPrice, cost)) StopOnLimitExceeded(kCostLimitReport);
  return cost;
}

// The cost of `units` from the tables when they hold it, else worked out.
std::int32_t CostFromTables(std::int16_t units, const ChargingTables& tables) {
  std::size_t index = static_cast<std::size_t>(static_cast<std::uint16_t>(units));
  return index < tables.costCount ? tables.costOfUnits[index] : CostOf(units, tables.unitPrice);
}

}  // namespace

void CheckLogConversion(std::int16_t errorPosition) {
  if (errorPosition != 0) FatalStop(kCorruptLogMessage);
}

namespace {

// The tables without their costs, which every cost is then worked out from.
ChargingTables ZoneKeysAndPrice() {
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
  tables.costCount = 0;
  return tables;
}

// The costs of 0 units on, as long as they fit: the size of a product grows with the
// units, so once one does not fit, none after it does.
void AddCostTable(ChargingTables& tables) {
  std::size_t count = 0;
  while (count < kCostTableSize &&
         RoundedCost(static_cast<std::int32_t>(count), tables.unitPrice, tables.costOfUnits[count]))
    ++count;
  tables.costCount = count;
}

}  // namespace

std::int16_t UnitsFor(std::int32_t seconds, TariffPeriod period, ZoneClass zoneClass) {
  std::size_t periodIndex = period == TariffPeriod::DoubleDuration ? 1 : 0;
  std::size_t zoneIndex = static_cast<std::size_t>(zoneClass);
  std::uint64_t length = kUnitLengths[periodIndex][zoneIndex];
  std::uint64_t roundedUp = static_cast<std::uint64_t>(seconds) + length - 1;  // seconds: 0 to 933,555
  return static_cast<std::int16_t>(roundedUp * kUnitFactors[periodIndex][zoneIndex] >> kFactorShift);
}

ChargingTables PrepareCharging() {
  ChargingTables tables = ZoneKeysAndPrice();
  AddCostTable(tables);
  return tables;
}

ChargeResult ChargeCall(const CallRecord& call) { return ChargeCall(call, ZoneKeysAndPrice()); }

ChargeResult ChargeCall(const CallRecord& call, const ChargingTables& tables) {
  ChargeResult result;
  std::uint32_t numberStart = NumberStart(call.numberText);
  if (IsNeverCharged(numberStart)) return result;

  bool offPeakDay;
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
    if (dateBytes != lastDay.fieldBytes) {
      std::uint64_t dateValues = FieldValues(dateBytes);
      CallDate date = CheckedDate(static_cast<std::uint8_t>(FieldValue(dateValues, 0)),
                                  static_cast<std::uint8_t>(FieldValue(dateValues, 1)),
                                  static_cast<std::int16_t>(FieldValue(dateValues, 2)));
      lastDay = {dateBytes, IsOffPeakDayKept(date)};
    }
    offPeakDay = lastDay.offPeak;
    startSecond = ClockSeconds(FieldValues(startBytes));
    result.seconds = ClockSeconds(FieldValues(durationBytes));
  } else {
    offPeakDay = IsOffPeakDayKept(ConvertDate(call.dateText));
    startSecond = ConvertClock(call.timeText);
    result.seconds = ConvertClock(call.durationText);
  }
  result.period = PeriodAt(offPeakDay, startSecond);
  result.zoneClass = ZoneOf(numberStart, call.numberText.Length(), tables);
  result.units = UnitsFor(result.seconds, result.period, result.zoneClass);
  result.cost = CostFromTables(result.units, tables);
  return result;
}

// ChargeCall as the tariff's steps, in their order: the numbers that are never charged,
// the date fields and their check, the century, the time fields, the seconds, the tariff
// period, the zone class, the units and the cost.
#include "bill/call_charging.h"

#include <string_view>

#include "bill/field_conversion.h"
#include "calendar/calendar.h"
#include "calendar/period.h"
#include "config/settings.h"
#include "config/zone_codes.h"
#include "run/run_end.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace {

constexpr auto kCorruptLogMessage = Cp437("Fichier LOG de Qmodem anormal ou corrompu !");
constexpr auto kBadDateMessage =
    Cp437("Dates du fichier LOG anormales; vérifiez le format dans la configuration!");
constexpr auto kCostLimitReport =
    Cp437("coût d'un appel hors de la limite de 32 bits (unités x prix unité)");

// ---- The tariff ----

// Seconds of one unit at the Normal period, by zone class (Zonal, InterzonalA,
// InterzonalB); the period multiplies them.
constexpr std::int32_t kSecondsPerUnit[] = {360, 180, 40};
constexpr double kUnitAddend = 0.999;
// The Normal period runs from 08:00:00 to 18:29:59 inclusive.
constexpr std::int32_t kNormalFirstSecond = 8 * 3600;
constexpr std::int32_t kNormalLastSecond = 18 * 3600 + 29 * 60 + 59;

// ---- Fields ----

// The low 8 bits of a converted field: -1 gives 255.
std::uint8_t LowByte(std::int32_t value) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value)); }

// The low 16 bits of a converted field, as a signed value.
std::int16_t LowWord(std::int32_t value) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(value)); }

// Converts the two characters from 1-based `first` of `text` (fewer past its end) and
// checks the conversion at once; returns only when it converted.
inline std::int32_t ConvertChecked(const BoundedString<8>& text, std::size_t first) {
  FieldConversion conversion = ConvertField(text.Copy(first, 2));
  CheckLogConversion(conversion.errorPosition);
  return conversion.value;
}

// ---- Steps ----

// The calendar's answer for the last date asked. The calls of a log come in runs of the
// same day, and the answer depends on the date alone, so the next call of the same day
// takes it from here: a memo kept because it pays, the whole text result on a 1 GiB log
// taking 3 to 4 % longer without it (medians of 21 pairs, on a log cycled through three
// months and on one in date order). Month 0, which no checked date has, means that none
// was asked.
struct LastDay {
  std::int16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
  bool offPeak = false;
};
LastDay lastDay;

// True on Saturdays, Sundays and public holidays.
bool IsOffPeakDay(std::int16_t year, std::uint8_t month, std::uint8_t day) {
  if (year != lastDay.year || month != lastDay.month || day != lastDay.day) {
    const std::uint8_t weekday = DayOfWeek(year, month, day);
    const bool offPeak = weekday == kSaturday || weekday == kSunday || IsPublicHoliday(year, month, day);
    lastDay = {year, month, day, offPeak};
  }
  return lastDay.offPeak;
}

// True when the zone table's `entry` holds `code`: the same length and characters. Both
// are at most three characters, compared one by one.
bool HoldsCode(const BoundedString<3>& entry, std::string_view code) {
  if (entry.Length() != code.size()) return false;
  for (std::size_t i = 0; i < code.size(); ++i)
    if (entry.View()[i] != code[i]) return false;
  return true;
}

// Zonal without a leading "0"; otherwise InterzonalA when the zone code (its first
// characters by the code length rule, fewer when the number is shorter) is an entry of
// the zone table before its first empty one, InterzonalB when not.
ZoneClass ZoneOf(const BoundedString<20>& number) {
  if (number.At(1) != '0') return ZoneClass::Zonal;
  std::string_view code = number.Copy(1, CodeLength(number.View()));
  for (const BoundedString<3>& entry : zoneTable.entries) {
    if (entry.Empty()) break;
    if (HoldsCode(entry, code)) return ZoneClass::InterzonalA;
  }
  return ZoneClass::InterzonalB;
}

// units x unitPrice to the nearest franc, halves away from zero. A cost that does not fit
// 32 bits (or is no number) ends the run rather than being wrapped.
std::int32_t CostOf(std::int16_t units) {
  double cost = RoundHalfAway(units * settings.unitPrice);
  if (!(cost >= -2147483648.0 && cost <= 2147483647.0)) StopOnLimitExceeded(kCostLimitReport);
  return static_cast<std::int32_t>(cost);
}

// True when the number dialled is one that is never charged: its first three characters
// are "078", or its first two "00".
bool IsNeverCharged(const BoundedString<20>& number) {
  return (number.At(1) == '0' && number.At(2) == '7' && number.At(3) == '8') ||
         (number.At(1) == '0' && number.At(2) == '0');
}

}  // namespace

void CheckLogConversion(std::int16_t errorPosition) {
  if (errorPosition != 0) FatalStop(kCorruptLogMessage);
}

std::int16_t UnitsFor(std::int32_t seconds, TariffPeriod period, ZoneClass zoneClass) {
  double divisor = static_cast<double>(static_cast<std::int32_t>(period) *
                                       kSecondsPerUnit[static_cast<std::size_t>(zoneClass)]);
  // Converting to an integer truncates. At most 933,555 seconds of 40 each: 23,339
  // units, which 16 bits hold.
  return static_cast<std::int16_t>(static_cast<std::int32_t>(seconds / divisor + kUnitAddend));
}

ChargeResult ChargeCall(const CallRecord& call) {
  ChargeResult result;
  // 1. Numbers that are never charged: nothing else is converted or checked.
  if (IsNeverCharged(call.numberText)) {
    result.neverCharged = true;
    return result;
  }

  // 2. The date fields, each checked as it is converted.
  std::uint8_t day = LowByte(ConvertChecked(call.dateText, 1));
  std::uint8_t month = LowByte(ConvertChecked(call.dateText, 4));
  std::int16_t year = LowWord(ConvertChecked(call.dateText, 7));

  // 3. The date check; the day is not compared with the length of its month.
  if (day < 1 || day > 31 || month < 1 || month > 12) FatalStop(kBadDateMessage);

  // 4. The century: 81 to 99 are 1981 to 1999, 00 to 80 are 2000 to 2080.
  year = FourDigitYear(year);
  result.day = day;
  result.month = month;
  result.year = year;

  // 5. The time fields, each checked as it is converted; no range test follows.
  std::int32_t startHours = LowByte(ConvertChecked(call.timeText, 1));
  std::int32_t startMinutes = LowByte(ConvertChecked(call.timeText, 4));
  std::int32_t startSeconds = LowByte(ConvertChecked(call.timeText, 7));
  std::int32_t durationHours = LowByte(ConvertChecked(call.durationText, 1));
  std::int32_t durationMinutes = LowByte(ConvertChecked(call.durationText, 4));
  std::int32_t durationSeconds = LowByte(ConvertChecked(call.durationText, 7));

  // 6. The seconds of the call, and of its start.
  result.seconds = durationHours * 3600 + durationMinutes * 60 + durationSeconds;
  std::int32_t startSecond = startHours * 3600 + startMinutes * 60 + startSeconds;

  // 7. The tariff period: only the start of the call counts.
  bool doubleDuration =
      IsOffPeakDay(year, month, day) || startSecond < kNormalFirstSecond || startSecond > kNormalLastSecond;
  result.period = doubleDuration ? TariffPeriod::DoubleDuration : TariffPeriod::Normal;

  // 8. The zone class of the number dialled.
  result.zoneClass = ZoneOf(call.numberText);

  // 9. The units.
  result.units = UnitsFor(result.seconds, result.period, result.zoneClass);

  // 10. The cost.
  result.cost = CostOf(result.units);
  return result;
}

#include "analysis/call_charging.h"

#include <array>
#include <cmath>
#include <string_view>

#include "analysis/field_conversion.h"
#include "app/fatal_stop.h"
#include "app/run_end.h"
#include "calendar/calendar.h"
#include "config/settings.h"
#include "text/cp437.h"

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

// ---- Steps of a call ----

// Numbers beginning "078" or "00" cost nothing and are not looked at further.
bool IsNeverCharged(const BoundedString<20>& number) {
  return number.Copy(1, 3) == "078" || number.Copy(1, 2) == "00";
}

struct CallDate {
  std::int16_t year;  // four digits
  std::uint8_t month;
  std::uint8_t day;
};

// Day, month and year of the date text, each checked as it is converted, then the range
// of day and month; the two-digit year becomes a four-digit one.
CallDate ConvertDate(const BoundedString<8>& dateText) {
  CallDate date{};
  date.day = ConvertByte(dateText, 1);
  date.month = ConvertByte(dateText, 4);
  std::int16_t year = LowWord(ConvertChecked(dateText.Copy(7, 2)));
  if (date.day < 1 || date.day > 31 || date.month < 1 || date.month > 12) FatalStop(kBadDateMessage);
  date.year = static_cast<std::int16_t>(year + (year > kLastYearOf1900s ? 1900 : 2000));
  return date;
}

// DoubleDuration on Saturdays, Sundays and holidays and outside 08:00:00-18:29:59; only
// the start of the call counts.
TariffPeriod PeriodAt(const CallDate& date, std::int32_t startSecond) {
  std::uint8_t weekday = DayOfWeek(date.year, date.month, date.day);
  bool offPeak = weekday == kSaturday || weekday == kSunday ||
                 IsPublicHoliday(date.year, date.month, date.day) ||
                 startSecond < kNormalFirstSecond || startSecond > kNormalLastSecond;
  return offPeak ? TariffPeriod::DoubleDuration : TariffPeriod::Normal;
}

// Zonal without a leading "0"; else InterzonalA when the zone code is in zoneTable,
// InterzonalB otherwise. The code is "02"/"03" or the first three digits.
ZoneClass ZoneOf(const BoundedString<20>& number) {
  std::string_view key;
  std::string_view firstTwo = number.Copy(1, 2);
  if (firstTwo == "02" || firstTwo == "03") {
    key = firstTwo;
  } else if (number.At(1) == '0') {
    key = number.Copy(1, 3);
  } else {
    return ZoneClass::Zonal;
  }
  for (const BoundedString<3>& entry : zoneTable.entries) {
    if (entry.View() == key) return ZoneClass::InterzonalA;
    if (entry.Empty()) break;
  }
  return ZoneClass::InterzonalB;
}

// The seconds rounded up to whole units of the period and zone class.
std::int16_t UnitsFor(std::int32_t seconds, TariffPeriod period, ZoneClass zoneClass) {
  std::int32_t divisor = static_cast<std::int32_t>(period) *
                         kSecondsPerUnit[static_cast<std::size_t>(zoneClass)];
  double units = std::trunc(static_cast<double>(seconds) / divisor + kUnitAddend);
  return static_cast<std::int16_t>(units);  // at most 933,555 / 40 = 23,339
}

// units × unitPrice to the nearest franc, halves away from zero; a product that does not
// fit 32 bits (or is not a number) ends the run rather than wrapping.
std::int32_t CostOf(std::int16_t units, double unitPrice) {
  double cost = std::round(units * unitPrice);
  if (!(cost >= -2147483648.0 && cost <= 2147483647.0))
    StopOnLimitExceeded(kCostLimitReport);
  return static_cast<std::int32_t>(cost);
}

}  // namespace

void CheckLogConversion(std::int16_t errorPosition) {
  if (errorPosition != 0) FatalStop(kCorruptLogMessage);
}

ChargeResult ChargeCall(const CallRecord& call) {
  ChargeResult result;
  if (IsNeverCharged(call.numberText)) return result;

  CallDate date = ConvertDate(call.dateText);
  std::int32_t startSecond = ConvertClock(call.timeText);
  result.seconds = ConvertClock(call.durationText);
  result.period = PeriodAt(date, startSecond);
  result.zoneClass = ZoneOf(call.numberText);
  result.units = UnitsFor(result.seconds, result.period, result.zoneClass);
  result.cost = CostOf(result.units, settings.unitPrice);
  return result;
}

#include "outputs/call_fields.h"

#include <charconv>

#include "calendar/period.h"

namespace {

// True when `dateText` (DD/MM/YY) is a date whose fields are two plain digits each, the
// day from 1 to 31 and the month from 1 to 12; `date` then holds it, the year by the
// charging's century rule.
bool PlainDate(const BoundedString<8>& dateText, PeriodDay& date) {
  date = PeriodDayOf(dateText.View());
  return date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12;
}

// `value` (0 to 99) in two digits.
void AppendTwoDigits(BoundedString<10>& text, int value) {
  text.Append(static_cast<char>('0' + value / 10));
  text.Append(static_cast<char>('0' + value % 10));
}

}  // namespace

BoundedString<10> CallDate(const CallRecord& call, const ChargeResult& result) {
  PeriodDay date;
  date.year = result.year;
  date.month = result.month;
  date.day = result.day;
  if (result.neverCharged && !PlainDate(call.dateText, date)) return BoundedString<10>(call.loggedDate.View());
  char year[8];
  const char* yearEnd = std::to_chars(year, year + sizeof year, date.year).ptr;
  BoundedString<10> text(std::string_view(year, static_cast<std::size_t>(yearEnd - year)));
  text.Append('-');
  AppendTwoDigits(text, date.month);
  text.Append('-');
  AppendTwoDigits(text, date.day);
  return text;
}

std::string_view PeriodName(TariffPeriod period) {
  return period == TariffPeriod::DoubleDuration ? "double durée" : "normale";
}

std::string_view ZoneName(ZoneClass zoneClass) {
  if (zoneClass == ZoneClass::Zonal) return "zonale";
  if (zoneClass == ZoneClass::InterzonalA) return "interzonale A";
  return "interzonale B";
}

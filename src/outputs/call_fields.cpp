/*
 * Turns one charged call into the text its row shows. The date comes from the charging's figures,
 * or for a number never charged from the log's own text, and is then laid out in the order asked;
 * period and zone become fixed French words.
 */
#include "outputs/call_fields.h"

#include "calendar/period.h"

namespace {

// `value` (0 to 99) in two digits at `out`.
char* PutTwoDigits(char* out, int value) {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
  return out + 2;
}

}  // namespace

CallDateText CallDate(const CallRecord& call, const ChargeResult& result, DateOrder order) {
  CallDateText text;
  int year = result.year;
  int month = result.month;
  int day = result.day;
  if (result.neverCharged) {
    const std::string_view date = call.dateText.View();  // DD/MM/YY
    day = TwoPlainDigits(date, 0);
    month = TwoPlainDigits(date, 3);
    const int yearField = TwoPlainDigits(date, 6);
    // Day 31 passes for every month, so 31/02/92 still counts as a date here.
    if (day < 1 || day > 31 || month < 1 || month > 12 || yearField < 0) {
      const std::string_view logged = call.loggedDate.View();
      logged.copy(text.bytes.data(), text.bytes.size());
      // The copy stops at the array's ten bytes, so the length is capped to match.
      text.length = logged.size() < text.bytes.size() ? logged.size() : text.bytes.size();
      text.fromLog = true;
      return text;
    }
    year = FourDigitYear(static_cast<std::int16_t>(yearField));
  }
  char* out = text.bytes.data();
  if (order == DateOrder::DayFirst) {
    out = PutTwoDigits(out, day);
    *out++ = '/';
    out = PutTwoDigits(out, month);
    *out++ = '/';
  }
  // Each half must stay within 0 to 99: 1992 gives 19, then 92. Either order fills exactly ten
  // bytes.
  out = PutTwoDigits(out, year / 100);
  out = PutTwoDigits(out, year % 100);
  if (order == DateOrder::YearFirst) {
    *out++ = '-';
    out = PutTwoDigits(out, month);
    *out++ = '-';
    out = PutTwoDigits(out, day);
  }
  text.length = static_cast<std::size_t>(out - text.bytes.data());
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

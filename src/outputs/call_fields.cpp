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

CallDateText CallDate(const CallRecord& call, const ChargeResult& result) {
  CallDateText text;
  int year = result.year;
  int month = result.month;
  int day = result.day;
  if (result.neverCharged) {
    const PeriodDay date = PeriodDayOf(call.dateText.View());
    if (date.day < 1 || date.day > 31 || date.month < 1 || date.month > 12) {
      const std::string_view logged = call.loggedDate.View();
      logged.copy(text.bytes.data(), text.bytes.size());
      text.length = logged.size() < text.bytes.size() ? logged.size() : text.bytes.size();
      text.fromLog = true;
      return text;
    }
    year = date.year;
    month = date.month;
    day = date.day;
  }
  char* out = PutTwoDigits(text.bytes.data(), year / 100);
  out = PutTwoDigits(out, year % 100);
  *out++ = '-';
  out = PutTwoDigits(out, month);
  *out++ = '-';
  out = PutTwoDigits(out, day);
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

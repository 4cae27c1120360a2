#include "calendar/calendar.h"

namespace {

constexpr std::int16_t kFirstGregorianYear = 1752;

}  // namespace

std::uint8_t DayOfWeek(std::int16_t year, std::uint8_t month, std::uint8_t day) {
  if (year < kFirstGregorianYear) return kWeekdayUnknown;
  // January and February count as months 13 and 14 of the year before. This is the
  // whole part of 1 / month + 0.6, taken without dividing: 1 for months 1 and 2, else 0.
  std::int32_t shift = month <= 2 ? 1 : 0;
  std::int32_t y = year - shift;
  std::int32_t m = month + 12 * shift;
  // Every term is non-negative from 1751 on, so integer division is exact floor division.
  std::int32_t n = (13 * (m + 1)) / 5 + (5 * y) / 4 - y / 100 + y / 400 + day + 5;
  return static_cast<std::uint8_t>(n % 7 + 1);
}

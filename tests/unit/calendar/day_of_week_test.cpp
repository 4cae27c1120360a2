#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "calendar/calendar.h"

namespace {

struct WeekdayCase {
  std::int16_t year;
  std::uint8_t month;
  std::uint8_t day;
  std::uint8_t weekday;
};

TEST(DayOfWeekTest, KnownDates) {
  const WeekdayCase cases[] = {
      {1992, 3, 14, 6},  {1992, 3, 15, 7},  {1992, 3, 16, 1}, {1992, 1, 1, 3},
      {1990, 1, 1, 1},   {2000, 1, 1, 6},   {2000, 2, 29, 2}, {1999, 12, 31, 5},
      {1751, 12, 31, kWeekdayUnknown},      {1752, 1, 1, 6},  {1752, 12, 31, 7},
      {-9, 5, 5, kWeekdayUnknown},
      // Past the end of February: 1 and 2 March 1992.
      {1992, 2, 30, 7},  {1992, 2, 31, 1},
      // Past the end of December lands in next January, 31 April on 1 May.
      {1999, 12, 32, 6}, {1992, 4, 31, 5},
      {2080, 12, 31, 2}, {32767, 12, 31, 7},
  };
  for (const WeekdayCase& c : cases)
    EXPECT_EQ(DayOfWeek(c.year, c.month, c.day), c.weekday)
        << c.year << "-" << int(c.month) << "-" << int(c.day);
}

// Every day of every month from 1752 to 2200, days 29 to 31 included even where the month
// is shorter, against the Gregorian calendar of the standard library.
TEST(DayOfWeekTest, MatchesTheGregorianCalendarFrom1752) {
  using namespace std::chrono;
  for (int y = 1752; y <= 2200; ++y)
    for (unsigned m = 1; m <= 12; ++m)
      for (unsigned d = 1; d <= 31; ++d) {
        sys_days first = year{y} / month{m} / 1d;
        weekday expected{first + days{d - 1}};
        ASSERT_EQ(DayOfWeek(static_cast<std::int16_t>(y), static_cast<std::uint8_t>(m),
                            static_cast<std::uint8_t>(d)),
                  expected.iso_encoding())
            << y << "-" << m << "-" << d;
      }
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>

#include "calendar/calendar.h"

namespace {

struct HolidayCase {
  std::int16_t year;
  std::uint8_t month;
  std::uint8_t day;
  bool holiday;
};

TEST(IsPublicHolidayTest, FixedHolidays) {
  const HolidayCase cases[] = {
      {1992, 1, 1, true},   {1992, 5, 1, true},   {1992, 7, 21, true},   {1992, 8, 15, true},
      {1992, 11, 1, true},  {1992, 11, 11, true}, {1992, 12, 25, true},  {1981, 7, 21, true},
      {2080, 11, 11, true}, {1992, 7, 14, false}, {2000, 7, 14, false},  {1992, 12, 26, false},
      {1992, 1, 2, false},  {1992, 11, 2, false}, {1992, 4, 21, false},  {1992, 8, 16, false},
  };
  for (const HolidayCase& c : cases)
    EXPECT_EQ(IsPublicHoliday(c.year, c.month, c.day), c.holiday)
        << c.year << "-" << int(c.month) << "-" << int(c.day);
}

struct EasterYear {
  std::int16_t year;
  // Easter Sunday, Easter Monday, Ascension, Whit Sunday, Whit Monday as (month, day).
  std::uint8_t dates[5][2];
};

// 1997 takes Easter Monday from the March branch; 1990, 1992 and 1995 have Whit Sunday
// and Whit Monday in June; 1998 has Whit Monday on 1 June.
constexpr EasterYear kMoveableHolidays[] = {
    {1990, {{4, 15}, {4, 16}, {5, 24}, {6, 3}, {6, 4}}},
    {1991, {{3, 31}, {4, 1}, {5, 9}, {5, 19}, {5, 20}}},
    {1992, {{4, 19}, {4, 20}, {5, 28}, {6, 7}, {6, 8}}},
    {1993, {{4, 11}, {4, 12}, {5, 20}, {5, 30}, {5, 31}}},
    {1994, {{4, 3}, {4, 4}, {5, 12}, {5, 22}, {5, 23}}},
    {1995, {{4, 16}, {4, 17}, {5, 25}, {6, 4}, {6, 5}}},
    {1996, {{4, 7}, {4, 8}, {5, 16}, {5, 26}, {5, 27}}},
    {1997, {{3, 30}, {3, 31}, {5, 8}, {5, 18}, {5, 19}}},
    {1998, {{4, 12}, {4, 13}, {5, 21}, {5, 31}, {6, 1}}},
    {1999, {{4, 4}, {4, 5}, {5, 13}, {5, 23}, {5, 24}}},
};

// Counts the holidays of `year` from March to June that are not fixed ones.
int MoveableHolidayCount(std::int16_t year) {
  int count = 0;
  for (std::uint8_t month = 3; month <= 6; ++month)
    for (std::uint8_t day = 1; day <= 31; ++day)
      if (IsPublicHoliday(year, month, day) && !(month == 5 && day == 1)) ++count;
  return count;
}

TEST(IsPublicHolidayTest, MoveableHolidaysOfEveryYearOfTheTable) {
  for (const EasterYear& y : kMoveableHolidays) {
    for (const auto& date : y.dates)
      EXPECT_TRUE(IsPublicHoliday(y.year, date[0], date[1]))
          << y.year << "-" << int(date[0]) << "-" << int(date[1]);
    // Exactly those five and no other day of March to June.
    EXPECT_EQ(MoveableHolidayCount(y.year), 5) << y.year;
  }
}

TEST(IsPublicHolidayTest, YearsOutsideTheTableTakeThoseOf1999) {
  const HolidayCase cases[] = {
      {2000, 4, 5, true},   {1989, 4, 5, true},   {2080, 5, 13, true},  {1981, 5, 24, true},
      {2000, 4, 4, true},   {1989, 5, 23, true},
      // Their own Easter Mondays are not known.
      {2000, 4, 24, false}, {1989, 3, 27, false},
      // Another year's dates do not leak into a year of the table.
      {1992, 4, 5, false},  {1991, 4, 20, false},
  };
  for (const HolidayCase& c : cases)
    EXPECT_EQ(IsPublicHoliday(c.year, c.month, c.day), c.holiday)
        << c.year << "-" << int(c.month) << "-" << int(c.day);
  EXPECT_EQ(MoveableHolidayCount(2000), 5);
  EXPECT_EQ(MoveableHolidayCount(1752), 5);
}

}  // namespace

// The calendar rules behind the tariff period: the day of the week of a date, whether a
// date is a public holiday, and the table of Easter Sundays these holidays come from.
// Pure functions and one constant table; they read nothing else and keep no state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// DayOfWeek results: 1 Monday ... 7 Sunday, or kWeekdayUnknown before 1752.
constexpr std::uint8_t kSaturday = 6;
constexpr std::uint8_t kSunday = 7;
constexpr std::uint8_t kWeekdayUnknown = 100;

// The weekday of day/month/year in the Gregorian calendar (1 = Monday ... 7 = Sunday),
// or 100 for a year before 1752. A day past the end of its month counts on into the
// next month (30 February 1992 is 1 March 1992). `month` must be 1 to 12.
std::uint8_t DayOfWeek(std::int16_t year, std::uint8_t month, std::uint8_t day);

// True on the seven fixed holidays of every year and on Easter Sunday, Easter Monday,
// Ascension, Whit Sunday and Whit Monday of `year` as EasterTable gives them; a year the
// table does not hold takes the dates of its last entry.
bool IsPublicHoliday(std::int16_t year, std::uint8_t month, std::uint8_t day);

struct EasterEntry {
  std::int16_t year;
  std::uint8_t month;  // 3 or 4
  std::uint8_t day;
};

constexpr std::size_t kEasterEntryCount = 10;

// Easter Sunday of the years 1990 to 1999, as data: no other year is worked out.
extern const std::array<EasterEntry, kEasterEntryCount> EasterTable;

// The calendar rules behind the tariff period: the day of the week of a date, whether a
// date is a public holiday, and the table of Easter Sundays these holidays come from.
// Pure functions and one constant table; they read nothing else and keep no state. The
// two rules are inline here, for the charging asks them for every call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// DayOfWeek results: 1 Monday ... 7 Sunday, or kWeekdayUnknown before 1752.
constexpr std::uint8_t kSaturday = 6;
constexpr std::uint8_t kSunday = 7;
constexpr std::uint8_t kWeekdayUnknown = 100;

struct EasterEntry {
  std::int16_t year;
  std::uint8_t month;  // 3 or 4
  std::uint8_t day;
};

constexpr std::size_t kEasterEntryCount = 10;

// Easter Sunday of the years 1990 to 1999, as data: no other year is worked out.
extern const std::array<EasterEntry, kEasterEntryCount> EasterTable;

// ---- The weekday ----

namespace calendar_rules {

constexpr std::int16_t kFirstGregorianYear = 1752;

}  // namespace calendar_rules

// The weekday of day/month/year in the Gregorian calendar (1 = Monday ... 7 = Sunday),
// or 100 for a year before 1752. A day past the end of its month counts on into the
// next month (30 February 1992 is 1 March 1992). `month` must be 1 to 12.
inline std::uint8_t DayOfWeek(std::int16_t year, std::uint8_t month, std::uint8_t day) {
  if (year < calendar_rules::kFirstGregorianYear) return kWeekdayUnknown;
  // January and February count as months 13 and 14 of the year before. This is the
  // whole part of 1 / month + 0.6, taken without dividing: 1 for months 1 and 2, else 0.
  std::int32_t shift = month <= 2 ? 1 : 0;
  std::int32_t y = year - shift;
  std::int32_t m = month + 12 * shift;
  // Every term is non-negative from 1751 on, so integer division is exact floor division.
  std::int32_t n = (13 * (m + 1)) / 5 + (5 * y) / 4 - y / 100 + y / 400 + day + 5;
  return static_cast<std::uint8_t>(n % 7 + 1);
}

// ---- Public holidays ----

namespace calendar_rules {

struct MonthDay {
  std::uint8_t month;
  std::uint8_t day;
  bool operator==(const MonthDay&) const = default;
};

// The holidays that fall on the same date every year (14 July is not one of them).
constexpr std::array<MonthDay, 7> kFixedHolidays = {{
    {1, 1}, {5, 1}, {7, 21}, {8, 15}, {11, 1}, {11, 11}, {12, 25},
}};

// Day numbers counted from 1 March (1 March is 1), in 8-bit unsigned arithmetic: the last
// day numbers of March, April and May.
constexpr std::uint8_t kEndOfMarch = 31;
constexpr std::uint8_t kEndOfApril = 61;
constexpr std::uint8_t kEndOfMay = 92;

constexpr std::uint8_t kEasterMondayOffset = 1;
constexpr std::uint8_t kAscensionOffset = 39;
constexpr std::uint8_t kWhitSundayOffset = 49;
constexpr std::uint8_t kWhitMondayOffset = 50;

constexpr std::uint8_t Add8(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + b); }

constexpr std::uint8_t Sub8(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a - b); }

// The entry of `year`, or the last entry for a year the table does not hold.
inline const EasterEntry& FindEasterEntry(std::int16_t year) {
  for (std::size_t i = 0; i + 1 < EasterTable.size(); ++i)
    if (EasterTable[i].year == year) return EasterTable[i];
  return EasterTable.back();
}

// The date of day number `n` from 1 March for Easter Monday: March, April or May.
constexpr MonthDay EasterMondayDate(std::uint8_t n) {
  if (n > kEndOfApril) return {5, Sub8(n, kEndOfApril)};
  if (n > kEndOfMarch) return {4, Sub8(n, kEndOfMarch)};
  return {3, n};
}

// The date of day number `n` from 1 March for the feasts after Easter: April to June.
constexpr MonthDay LateFeastDate(std::uint8_t n) {
  if (n > kEndOfMay) return {6, Sub8(n, kEndOfMay)};
  if (n > kEndOfApril) return {5, Sub8(n, kEndOfApril)};
  return {4, Sub8(n, kEndOfMarch)};
}

}  // namespace calendar_rules

// True on the seven fixed holidays of every year and on Easter Sunday, Easter Monday,
// Ascension, Whit Sunday and Whit Monday of `year` as EasterTable gives them; a year the
// table does not hold takes the dates of its last entry.
inline bool IsPublicHoliday(std::int16_t year, std::uint8_t month, std::uint8_t day) {
  using namespace calendar_rules;
  const MonthDay date{month, day};
  for (const MonthDay& holiday : kFixedHolidays)
    if (holiday == date) return true;

  const EasterEntry& easter = FindEasterEntry(year);
  // Every month of the table other than March counts as April.
  std::uint8_t e = easter.month == 3 ? easter.day : Add8(easter.day, kEndOfMarch);
  return date == MonthDay{easter.month, easter.day} ||
         date == EasterMondayDate(Add8(e, kEasterMondayOffset)) ||
         date == LateFeastDate(Add8(e, kAscensionOffset)) ||
         date == LateFeastDate(Add8(e, kWhitSundayOffset)) ||
         date == LateFeastDate(Add8(e, kWhitMondayOffset));
}

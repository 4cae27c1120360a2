#include "calendar/calendar.h"

namespace {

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

constexpr std::uint8_t Add8(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>(a + b);
}

constexpr std::uint8_t Sub8(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>(a - b);
}

// The entry of `year`, or the last entry for a year the table does not hold.
const EasterEntry& FindEasterEntry(std::int16_t year) {
  for (std::size_t i = 0; i + 1 < EasterTable.size(); ++i)
    if (EasterTable[i].year == year) return EasterTable[i];
  return EasterTable.back();
}

// The date of day number `n` from 1 March for Easter Monday: March, April or May.
MonthDay EasterMondayDate(std::uint8_t n) {
  if (n > kEndOfApril) return {5, Sub8(n, kEndOfApril)};
  if (n > kEndOfMarch) return {4, Sub8(n, kEndOfMarch)};
  return {3, n};
}

// The date of day number `n` from 1 March for the feasts after Easter: April to June.
MonthDay LateFeastDate(std::uint8_t n) {
  if (n > kEndOfMay) return {6, Sub8(n, kEndOfMay)};
  if (n > kEndOfApril) return {5, Sub8(n, kEndOfApril)};
  return {4, Sub8(n, kEndOfMarch)};
}

}  // namespace

bool IsPublicHoliday(std::int16_t year, std::uint8_t month, std::uint8_t day) {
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

// The period analysed: its first and last day, each read once from the configuration or
// the command line into one value that keeps the date as written (the screen and the
// tables show it so), its date key, and, where its fields are two plain digits each, its
// day, month and year by the century rule. Two days compare by their keys alone
// (CompareKeys), as a log's dates do; because the keys' years have two digits, a period
// cannot run from one century into the next.
// May touch: nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/bounded_string.h"
#include "text/date_key.h"

// Year fields above this are 19xx, the others 20xx.
constexpr std::int16_t kLastYearOf2000s = 80;

// The four-digit year of a two-digit year field: above 80 it is 19xx, else 20xx (81 to 99
// are 1981 to 1999, 00 to 80 are 2000 to 2080, and -1 to -9 are 1999 down to 1991).
inline std::int16_t FourDigitYear(std::int16_t yearField) {
  return static_cast<std::int16_t>(yearField + (yearField > kLastYearOf2000s ? 1900 : 2000));
}

struct PeriodDay {
  BoundedString<8> text;  // DD/MM/YY as written; empty: not given
  DateKey key;            // characters 7-8, 4-5 and 1-2 of the text
  // 0 when a field of the text is not two plain digits.
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  std::int16_t year = 0;  // by the century rule
};

namespace period_detail {
// The two characters from 0-based `at` of `text` as a number, or -1 when they are not
// two plain digits.
inline int TwoDigitsAt(std::string_view text, std::size_t at) {
  if (text.size() < at + 2) return -1;
  const char tens = text[at];
  const char ones = text[at + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
  return (tens - '0') * 10 + (ones - '0');
}
}  // namespace period_detail

// The days of `month` (1 to 12) of `year` in the Gregorian calendar.
constexpr std::uint8_t DaysInMonth(std::int16_t year, std::uint8_t month) {
  constexpr std::uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The day of the period that `text` (DD/MM/YY) writes.
inline PeriodDay PeriodDayOf(std::string_view text) {
  PeriodDay day;
  day.text.Assign(text);
  day.key = DayMonthYearKey(day.text.View());
  const int dd = period_detail::TwoDigitsAt(text, 0);
  const int mm = period_detail::TwoDigitsAt(text, 3);
  const int yy = period_detail::TwoDigitsAt(text, 6);
  if (dd >= 0 && mm >= 0 && yy >= 0) {
    day.day = static_cast<std::uint8_t>(dd);
    day.month = static_cast<std::uint8_t>(mm);
    day.year = FourDigitYear(static_cast<std::int16_t>(yy));
  }
  return day;
}

// True when `first` does not come after `last`.
inline bool InOrder(const PeriodDay& first, const PeriodDay& last) {
  return CompareKeys(first.key.View(), last.key.View()) <= 0;
}

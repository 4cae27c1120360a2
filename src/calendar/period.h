// The period analysed: its first and last day, each read once from the configuration or
// the command line into one value that keeps the date as written (the screen and the
// tables show it so), its date key, and, where its fields are plain digits, its day,
// month and year (by the century rule for a two-digit year) with the key of that real
// date. Two days compare by their keys (CompareKeys), as a log's dates do: by the
// two-digit keys, with which a period cannot run from one century into the next, or,
// once a date of the command line is written with four digits, by the real dates, with
// which it can.
// May touch: nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/bounded_string.h"
#include "text/date_key.h"

// Year fields above this are 19xx, the others 20xx: the years run from 1981 to 2080.
constexpr std::int16_t kLastYearOf2000s = 80;
constexpr std::int16_t kFirstCenturyYear = 1981;
constexpr std::int16_t kLastCenturyYear = 2080;

// The four-digit year of a two-digit year field: above 80 it is 19xx, else 20xx (81 to 99
// are 1981 to 1999, 00 to 80 are 2000 to 2080, and -1 to -9 are 1999 down to 1991).
inline std::int16_t FourDigitYear(std::int16_t yearField) {
  return static_cast<std::int16_t>(yearField + (yearField > kLastYearOf2000s ? 1900 : 2000));
}

// The key of a real date: its four-digit year, month and day, YYYYMMDD.
using RealDateKey = BoundedString<8>;

struct PeriodDay {
  BoundedString<10> text;  // DD/MM/YY or DD/MM/YYYY as written; empty: not given
  DateKey key;             // characters 7-8, 4-5 and 1-2 of a DD/MM/YY text
  bool fourDigitYear = false;  // written DD/MM/YYYY
  // 0, and no real key, when a field of the text is not plain digits.
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  std::int16_t year = 0;  // by the century rule for a two-digit year
  RealDateKey realKey;
};

// The two characters from 0-based `at` of `text` as a number, or -1 when they are not
// two plain digits.
inline int TwoPlainDigits(std::string_view text, std::size_t at) {
  if (text.size() < at + 2) return -1;
  const char tens = text[at];
  const char ones = text[at + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
  return (tens - '0') * 10 + (ones - '0');
}

// The days of `month` (1 to 12) of `year` in the Gregorian calendar.
constexpr std::uint8_t DaysInMonth(std::int16_t year, std::uint8_t month) {
  constexpr std::uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// YYYYMMDD of a year from 0 to 9999, a month and a day.
inline RealDateKey RealDateKeyOf(std::int16_t year, std::uint8_t month, std::uint8_t day) {
  RealDateKey key;
  for (int digit : {year / 1000, year / 100 % 10, year / 10 % 10, year % 10, month / 10, month % 10, day / 10, day % 10})
    key.Append(static_cast<char>('0' + digit));
  return key;
}

// The day of the period that `text` (DD/MM/YY, or DD/MM/YYYY from the command line)
// writes.
inline PeriodDay PeriodDayOf(std::string_view text) {
  PeriodDay day;
  day.text.Assign(text);
  day.fourDigitYear = text.size() == 10;
  if (!day.fourDigitYear) day.key = DayMonthYearKey(day.text.View());
  const int dd = TwoPlainDigits(text, 0);
  const int mm = TwoPlainDigits(text, 3);
  const int yy = TwoPlainDigits(text, 6);
  const int centuries = day.fourDigitYear ? TwoPlainDigits(text, 6) : 0;
  const int years = day.fourDigitYear ? TwoPlainDigits(text, 8) : yy;
  if (dd >= 0 && mm >= 0 && centuries >= 0 && years >= 0) {
    day.day = static_cast<std::uint8_t>(dd);
    day.month = static_cast<std::uint8_t>(mm);
    day.year = day.fourDigitYear ? static_cast<std::int16_t>(centuries * 100 + years)
                                 : FourDigitYear(static_cast<std::int16_t>(years));
    day.realKey = RealDateKeyOf(day.year, day.month, day.day);
  }
  return day;
}

// True when `first` does not come after `last`: by the real dates when `realDates`, else
// by the two-digit keys.
inline bool InOrder(const PeriodDay& first, const PeriodDay& last, bool realDates) {
  return realDates ? CompareKeys(first.realKey.View(), last.realKey.View()) <= 0
                   : CompareKeys(first.key.View(), last.key.View()) <= 0;
}

// The bill month by month: every call the bill adds up is added, once more, into the row
// of its calendar month, and each row is a Totals record of its own calls (linesRead
// stays 0), so that the rows add up to the bill. The rows run over every month of the
// period, from the month of its first day to that of its last, by their real years (a
// month without a call is a row of zeros), and on to any call's month outside them.
// Where the period's dates give no months that run forwards (two-digit years across the
// century, or a date that is no day), the rows run from the first call's month to the
// last's, and a note says why. The table holds the 1,200 months of the years the century
// rule gives, 1981 to 2080, in place and never on the heap, so that memory does not grow
// with the log, whatever order the calls come in.
// May touch: the MonthSums given, the report; ends the run (StopOnLimitExceeded, with its
// report line) on a month outside the table, which the charging's dates never give, or a
// sum past 32 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bill/call_charging.h"
#include "bill/totals.h"
#include "calendar/period.h"

constexpr std::int16_t kFirstSumsYear = 1981;
constexpr std::size_t kMonthCapacity = 100 * 12;

// The row of month m (1 to 12) of year y is at (y - 1981) x 12 + m - 1. The rows from
// firstMonth to lastMonth are the sums' once the period gave months or a call came
// (anyMonth). Every field starts
// at zero, so that a table that is never asked for is never touched.
struct MonthSums {
  std::array<Totals, kMonthCapacity> months;
  bool anyMonth = false;
  std::size_t firstMonth = 0;
  std::size_t lastMonth = 0;
};

// Empties `sums`, its rows those of the months from that of `first` to that of `last`
// when the period's days give them (a note in the report when they do not).
void StartMonthSums(MonthSums& sums, const PeriodDay& first, const PeriodDay& last);

// Adds a call the bill adds up (its cost above zero) into the row of the month of its
// date as the charging took it.
void AddToMonthSums(MonthSums& sums, const ChargeResult& result);

// The rows from the first month to the last; none when the period gave no months and no
// call came.
std::size_t MonthRowCount(const MonthSums& sums);
// The years from that of the first month to that of the last, likewise. The figures of a
// year are those of its months added up.
std::size_t YearRowCount(const MonthSums& sums);
std::int16_t YearRowYear(const MonthSums& sums, std::size_t row);
Totals YearRowFigures(const MonthSums& sums, std::size_t row);

// The figures, year and month (1 to 12) of the `row`th of them.
const Totals& MonthRowFigures(const MonthSums& sums, std::size_t row);
std::int16_t MonthRowYear(const MonthSums& sums, std::size_t row);
std::uint8_t MonthRowMonth(const MonthSums& sums, std::size_t row);

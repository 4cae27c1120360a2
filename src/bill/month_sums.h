// The bill month by month: every call the bill adds up is added, once more, into the row
// of its calendar month, and each row is a Totals record of its own calls (linesRead
// stays 0), so that the rows add up to the bill. The table holds the 1,200 months of the
// years the century rule gives, 1981 to 2080, in place and never on the heap, so that
// memory does not grow with the log, whatever order the calls come in.
// May touch: the MonthSums given, the report; ends the run (StopOnLimitExceeded, with its
// report line) on a month outside the table, which the charging's dates never give, or a
// sum past 32 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bill/call_charging.h"
#include "bill/totals.h"

constexpr std::int16_t kFirstSumsYear = 1981;
constexpr std::size_t kMonthCapacity = 100 * 12;

// The row of month m (1 to 12) of year y is at (y - 1981) x 12 + m - 1. The rows from
// firstMonth to lastMonth are the sums' once a call came (anyMonth). Every field starts
// at zero, so that a table that is never asked for is never touched.
struct MonthSums {
  std::array<Totals, kMonthCapacity> months;
  bool anyMonth = false;
  std::size_t firstMonth = 0;
  std::size_t lastMonth = 0;
};

// Empties `sums`.
void StartMonthSums(MonthSums& sums);

// Adds a call the bill adds up (its cost above zero) into the row of the month of its
// date as the charging took it.
void AddToMonthSums(MonthSums& sums, const ChargeResult& result);

// The rows from the first month with a charged call to the last; none before a call.
std::size_t MonthRowCount(const MonthSums& sums);
// The years from that of the first month with a charged call to that of the last; none
// before a call. The figures of a year are those of its months added up.
std::size_t YearRowCount(const MonthSums& sums);
std::int16_t YearRowYear(const MonthSums& sums, std::size_t row);
Totals YearRowFigures(const MonthSums& sums, std::size_t row);

// The figures, year and month (1 to 12) of the `row`th of them.
const Totals& MonthRowFigures(const MonthSums& sums, std::size_t row);
std::int16_t MonthRowYear(const MonthSums& sums, std::size_t row);
std::uint8_t MonthRowMonth(const MonthSums& sums, std::size_t row);

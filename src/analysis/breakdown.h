// The bill broken down month by month (--par-mois) or number by number (--par-numero):
// every call the bill adds up is added, once more, into the row of its calendar month or
// of its number, and each row is a Totals record of its own calls (linesRead stays 0), so
// that the rows add up to the bill. The tables have fixed capacities, held in place and
// never on the heap, so that memory does not grow with the log: the 1,200 months of the
// years 1981 to 2080, and 4,096 numbers, each found in one look-up of an open-addressing
// index; the calls of every number past the 4,096th go to one row, "autres numéros".
// May touch: breakdown itself; ends the run (StopOnLimitExceeded) on a month outside the
// table, which the charging's dates never give.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/call_charging.h"
#include "analysis/totals.h"
#include "text/bounded_string.h"

enum class BreakdownKind : std::uint8_t { None, ByMonth, ByNumber };

// The months of the years the century rule gives, 1981 to 2080.
constexpr std::int16_t kFirstBreakdownYear = 1981;
constexpr std::size_t kMonthCapacity = 100 * 12;
constexpr std::size_t kNumberCapacity = 4096;
// The index of the numbers, never more than half full, so that a look-up, found or not,
// takes a few probes.
constexpr std::size_t kNumberSlots = 2 * kNumberCapacity;

struct NumberRow {
  BoundedString<20> number;  // the digits dialled, as the list of calls shows them
  Totals figures;
};

struct Breakdown {
  BreakdownKind kind = BreakdownKind::None;  // None: no call is added here

  // By month: the row of month m (1 to 12) of year y is at (y - 1981) x 12 + m - 1. The
  // rows from firstMonth to lastMonth are the breakdown's once a call came (anyMonth).
  std::array<Totals, kMonthCapacity> months;
  bool anyMonth = false;
  std::size_t firstMonth = 0;
  std::size_t lastMonth = 0;

  // By number: numberCount rows in the order their numbers first came, sorted once the
  // scan is over (SortNumbers); the slots hold, for each number's place in the index,
  // its row's position plus one, 0 for a free slot.
  std::array<NumberRow, kNumberCapacity> numbers;
  std::size_t numberCount = 0;
  std::array<std::uint16_t, kNumberSlots> slots{};
  Totals otherNumbers;             // the calls of every number that found the table full
  bool numbersOverflowed = false;  // some did: otherNumbers is a row of the breakdown
};

// Every field starts at zero, so that the tables are in memory that no page of them is
// touched for until a breakdown is asked for (constinit in breakdown.cpp).
extern Breakdown breakdown;

// Starts a breakdown of `kind` with empty tables (None: stops adding).
void StartBreakdown(BreakdownKind kind);

// Adds a call the bill adds up (its cost above zero) into its row: the month of its
// date as the charging took it, or its number.
void AddToBreakdown(const CallRecord& call, const ChargeResult& result);

// Sorts the numbers' rows in place, the dearest first and, at the same cost, by their
// digits; the index of the numbers is no longer of use afterwards.
void SortNumbers();

// The year and month (1 to 12) of the month row at `index`.
std::int16_t YearOfMonthRow(std::size_t index);
std::uint8_t MonthOfMonthRow(std::size_t index);

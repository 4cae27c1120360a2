// The bill number by number: every call the bill adds up is added, once more, into the
// row of its number, and each row is a Totals record of its own calls (linesRead stays
// 0), so that the rows add up to the bill. The table holds 4,096 numbers in place, never
// on the heap, each found in one look-up of an open-addressing index; the calls of every
// number past the 4,096th go to one row, "autres numéros".
// May touch: the NumberSums given, the report; ends the run (StopOnLimitExceeded, with
// its report line) on a sum past 32 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bill/call_charging.h"
#include "bill/totals.h"
#include "text/bounded_string.h"

constexpr std::size_t kNumberCapacity = 4096;
// The index of the numbers, never more than half full, so that a look-up, found or not,
// takes a few probes.
constexpr std::size_t kNumberSlots = 2 * kNumberCapacity;

struct NumberRow {
  BoundedString<20> number;  // the digits dialled, as the list of calls shows them
  Totals figures;
};

// numberCount rows in the order their numbers first came, sorted once the scan is over
// (SortNumberSums); the slots hold, for each number's place in the index, its row's
// position plus one, 0 for a free slot. Every field starts at zero, so that a table that
// is never asked for is never touched.
struct NumberSums {
  std::array<NumberRow, kNumberCapacity> numbers;
  std::size_t numberCount = 0;
  std::array<std::uint16_t, kNumberSlots> slots{};
  Totals otherNumbers;             // the calls of every number that found the table full
  bool numbersOverflowed = false;  // some did: otherNumbers is a row of the sums
};

// Empties `sums`.
void StartNumberSums(NumberSums& sums);

// Adds a call the bill adds up (its cost above zero) into the row of its number.
void AddToNumberSums(NumberSums& sums, const CallRecord& call, const ChargeResult& result);

// Sorts the rows in place, the dearest first and, at the same cost, by their digits; the
// index of the numbers is no longer of use afterwards.
void SortNumberSums(NumberSums& sums);

// The rows: the numbers, then "autres numéros" when the table was full.
std::size_t NumberRowCount(const NumberSums& sums);
const Totals& NumberRowFigures(const NumberSums& sums, std::size_t row);
// True for the row of "autres numéros".
bool IsOtherNumbersRow(const NumberSums& sums, std::size_t row);

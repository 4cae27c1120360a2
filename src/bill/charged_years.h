// The years of the calls the charging dated, for the one note the bill owes a user whose
// calls fall outside the table of Easter dates: their Easter-based holidays (Easter
// Monday, Ascension, Whit Monday) are those of the table's last year.
// May touch: chargedYears, the report (EndChargedYears).
#pragma once

#include <array>
#include <cstdint>

#include "bill/call_charging.h"

// The years 1981 to 2080 of the century rule, each marked once a call of it was charged.
struct ChargedYears {
  std::array<bool, 100> seen{};
};

extern ChargedYears chargedYears;

// Forgets every year, before the scan.
void StartChargedYears();

// Marks the year of a call whose date the charging read (a number never charged has
// none).
inline void NoteChargedYear(const ChargeResult& result) {
  const int index = result.year - 1981;
  if (!result.neverCharged && index >= 0 && index < 100) chargedYears.seen[static_cast<std::size_t>(index)] = true;
}

// Once the scan is over: the note naming the years marked that the Easter table does not
// hold, when there are any.
void EndChargedYears();

// Charging one call of the log: its tariff period, zone class, units, cost and duration,
// and the checks of its date and time fields. Of one call the next keeps only the last
// day's answer of the calendar, which depends on the date alone.
// May touch: that answer; the report, on a cost beyond 32 bits; reads settings.unitPrice,
// zoneTable and the calendar rules. Stops the run through FatalStop on a bad field, and
// through StopOnLimitExceeded on a cost beyond 32 bits.
#pragma once

#include <cstdint>

#include "text/bounded_string.h"

// The four texts of one call as the log scanner found them, and its date as the log
// writes it; ChargeCall changes none of them and reads no loggedDate.
struct CallRecord {
  BoundedString<8> dateText;      // DD/MM/YY, start of the call
  BoundedString<8> timeText;      // HH:MM:SS, start of the call
  BoundedString<20> numberText;   // the digits dialled, possibly none
  BoundedString<8> durationText;  // HH:MM:SS
  BoundedString<8> loggedDate;    // the date as the log writes it (MM/DD/YY month first)
};

// The numeric value multiplies the length of a unit.
enum class TariffPeriod : std::uint8_t { Normal = 1, DoubleDuration = 2 };

enum class ZoneClass : std::uint8_t { Zonal = 0, InterzonalA = 1, InterzonalB = 2 };

// What one call costs, and the date it was charged on. A number that is never charged
// gives neverCharged, cost 0 and every other field 0 (period and zone class then hold no
// named value, and there is no date).
struct ChargeResult {
  TariffPeriod period{};
  ZoneClass zoneClass{};
  std::int32_t cost = 0;     // whole francs without VAT; 0: not charged
  std::int32_t seconds = 0;  // duration, 0 to 933,555
  std::int16_t units = 0;    // telephone units, 0 to 23,339
  bool neverCharged = false;  // a number beginning "078" or "00": nothing else was read
  // The date of the call's start as the tariff took it: day 1 to 31 and month 1 to 12 as
  // checked, the four-digit year of the century rule (1981 to 2080).
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  std::int16_t year = 0;
};

// Charges `call` at settings.unitPrice against zoneTable. A date, time or duration field
// that does not convert, or a day or month out of range, stops the run with its message;
// a cost beyond 32 bits ends the run as a limit failure.
ChargeResult ChargeCall(const CallRecord& call);

// The telephone units of a call of `seconds` (0 to 933,555) in `period` and `zoneClass`:
// truncate(seconds / (period x seconds per unit) + 0.999), in double precision.
std::int16_t UnitsFor(std::int32_t seconds, TariffPeriod period, ZoneClass zoneClass);

// The check after each field conversion: a non-zero `errorPosition` stops the run with
// the corrupt-log message; zero returns.
void CheckLogConversion(std::int16_t errorPosition);

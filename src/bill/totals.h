// Totals: the nine counters of the analysis. The scan zeroes them, counts every line it
// reads and hands every call it charged to RecordCall; the outputs read the figures of
// the bill afterwards. Every sum is checked: one that would pass the 32 bits of its
// counter ends the run (StopOnLimitExceeded) with a report line naming that counter, so
// that no total is ever shown wrapped into a wrong bill.
// May touch: totals and the Totals records given, the report (a sum past its limit, as
// the run ends); reads settings.vatRate.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "bill/call_charging.h"
#include "run/run_end.h"
#include "text/cp437.h"

struct Totals {
  std::int32_t linesRead = 0;            // every line read from the log
  std::int32_t totalCost = 0;            // francs without VAT, charged calls only
  std::int32_t totalUnits = 0;
  std::int32_t totalSeconds = 0;         // time on line
  std::int32_t zonalUnits = 0;
  std::int32_t interzonalAUnits = 0;
  std::int32_t interzonalBUnits = 0;     // every zone class that is neither of the two above
  std::int32_t normalCalls = 0;
  std::int32_t doubleDurationCalls = 0;
};

extern Totals totals;

// One call the scan had charged: its result added into the totals when its cost is above
// zero (a cost of zero or below changes no counter). A sum beyond its counter's 32 bits
// ends the run.
void RecordCall(const ChargeResult& result);

// Adds `amount` to `counter`. A sum that the counter's 32 bits cannot hold ends the run
// with `limitReport` (code page 437), the counter left as it was. Inline: the scan adds
// to a total at every line.
inline void AddWithinLimit(std::int32_t& counter, std::int32_t amount, std::string_view limitReport) {
  const std::int64_t sum = static_cast<std::int64_t>(counter) + amount;
  if (sum < std::numeric_limits<std::int32_t>::min() || sum > std::numeric_limits<std::int32_t>::max())
    StopOnLimitExceeded(limitReport);
  counter = static_cast<std::int32_t>(sum);
}

constexpr auto kLinesReadLimitReport = Cp437("nombre de lignes lues hors de la limite de 32 bits");

// One more line read from the log; past 2^31 - 1 lines the run ends, as for any total.
inline void CountLineRead() { AddWithinLimit(totals.linesRead, 1, kLinesReadLimitReport); }

// Adds a call whose cost is above zero into `record`: its cost, units (and those of its
// zone class; any class that is neither Zonal nor InterzonalA counts as InterzonalB),
// period and seconds. The totals and every row of the sums by month and by number are
// added up by it; a sum beyond its counter's 32 bits ends the run.
void AddChargedCall(Totals& record, const ChargeResult& result);

// Adds the figures of `from` (its linesRead aside) into `into`, each sum checked as a
// call's are: the figures of a year are those of its months.
void AddTotals(Totals& into, const Totals& from);

// The number of charged calls of `record`: normal and "double durée" ones together, in
// 64 bits, for each of the two may reach the 32-bit limit.
std::int64_t ChargedCalls(const Totals& record);

// `totalCost` with VAT at settings.vatRate: totalCost + totalCost x vatRate / 100 in
// floating point, to the nearest franc, halves away from zero. A result that does not
// fit 32 bits (or is no number) ends the run (StopOnLimitExceeded) rather than being
// shown wrong.
std::int32_t AmountWithVat(std::int32_t totalCost);

// The figures of the bill of `record`, in the order of the CSV's totals row: the calls,
// the normal and "double durée" ones, the zonal, interzonal A and interzonal B units, the
// seconds, the cost and the amount with VAT (AmountWithVat, which may end the run).
std::array<std::int64_t, 9> BillFigures(const Totals& record);

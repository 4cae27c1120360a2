// Totals: the nine counters of the analysis. ScanLog zeroes and fills them; ShowResults
// (and the CSV list of calls) reads them afterwards. Every sum wraps around in 32 bits,
// explicitly.
// May touch: nothing but the record itself; AmountWithVat reads settings.vatRate.
#pragma once

#include <cstdint>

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

// `totalCost` with VAT at settings.vatRate: totalCost + totalCost x vatRate / 100 in
// floating point, to the nearest franc, halves away from zero. A result that does not
// fit 32 bits (or is no number) ends the run (StopOnLimitExceeded) rather than being
// shown wrong.
std::int32_t AmountWithVat(std::int32_t totalCost);

// Adds `amount` to `counter` modulo 2^32: past the largest value the sum goes on from the
// smallest, as a defined result rather than an overflow.
inline void AddWrapping(std::int32_t& counter, std::int32_t amount) {
  counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) +
                                      static_cast<std::uint32_t>(amount));
}

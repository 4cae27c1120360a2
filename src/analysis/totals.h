// Totals: the nine counters of the analysis. ScanLog zeroes and fills them; ShowResults
// reads them afterwards. Every sum wraps around in 32 bits, explicitly.
// May touch: nothing but the record itself.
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

// Adds `amount` to `counter` modulo 2^32: past the largest value the sum goes on from the
// smallest, as a defined result rather than an overflow.
inline void AddWrapping(std::int32_t& counter, std::int32_t amount) {
  counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) +
                                      static_cast<std::uint32_t>(amount));
}

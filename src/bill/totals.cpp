/*
 * Adds charged calls into records of counters and turns a record into the figures of a bill. A
 * call passes through AddChargedCall, either from RecordCall into the shared totals or straight
 * into another record, and AddTotals merges one record into another. These additions go through
 * AddWithinLimit, which checks the sum before storing it. BillFigures then reads a finished record
 * and works out the amount with VAT from its cost.
 */
#include "bill/totals.h"

#include "config/settings.h"
#include "run/run_end.h"
#include "text/cp437.h"
#include "text/number_format.h"

Totals totals;

namespace {

constexpr auto kAmountLimitReport =
    Cp437("montant TVA comprise hors de la limite de 32 bits (total x taux de TVA)");

// What the report says when a counter would pass its limit, one line per counter.
constexpr auto kCostLimitReport = Cp437("coût total hors de la limite de 32 bits (somme des appels facturés)");
constexpr auto kUnitsLimitReport = Cp437("total des unités hors de la limite de 32 bits (somme des appels facturés)");
constexpr auto kZonalLimitReport = Cp437("unités zonales hors de la limite de 32 bits (somme des appels facturés)");
constexpr auto kInterzonalALimitReport =
    Cp437("unités interzonales A hors de la limite de 32 bits (somme des appels facturés)");
constexpr auto kInterzonalBLimitReport =
    Cp437("unités interzonales B hors de la limite de 32 bits (somme des appels facturés)");
constexpr auto kNormalCallsLimitReport =
    Cp437("nombre de communications \"normales\" hors de la limite de 32 bits");
constexpr auto kDoubleCallsLimitReport =
    Cp437("nombre de communications \"double durée\" hors de la limite de 32 bits");
constexpr auto kSecondsLimitReport =
    Cp437("durée totale on line hors de la limite de 32 bits (somme des appels facturés)");

}  // namespace

// The cost is not tested here, so a caller that must leave out free calls has to do so first. Each
// call adds its units to the total and to one zone counter, and 1 to one of the two call counters,
// which keeps the zone counters adding up to totalUnits.
void AddChargedCall(Totals& record, const ChargeResult& result) {
  std::int32_t units = result.units;  // widened with its sign
  AddWithinLimit(record.totalCost, result.cost, kCostLimitReport);
  AddWithinLimit(record.totalUnits, units, kUnitsLimitReport);
  if (result.zoneClass == ZoneClass::Zonal)
    AddWithinLimit(record.zonalUnits, units, kZonalLimitReport);
  else if (result.zoneClass == ZoneClass::InterzonalA)
    AddWithinLimit(record.interzonalAUnits, units, kInterzonalALimitReport);
  else
    AddWithinLimit(record.interzonalBUnits, units, kInterzonalBLimitReport);
  if (result.period == TariffPeriod::DoubleDuration)
    AddWithinLimit(record.doubleDurationCalls, 1, kDoubleCallsLimitReport);
  else
    AddWithinLimit(record.normalCalls, 1, kNormalCallsLimitReport);
  AddWithinLimit(record.totalSeconds, result.seconds, kSecondsLimitReport);
}

void RecordCall(const ChargeResult& result) {
  if (result.cost > 0) AddChargedCall(totals, result);
}

void AddTotals(Totals& into, const Totals& from) {
  AddWithinLimit(into.totalCost, from.totalCost, kCostLimitReport);
  AddWithinLimit(into.totalUnits, from.totalUnits, kUnitsLimitReport);
  AddWithinLimit(into.zonalUnits, from.zonalUnits, kZonalLimitReport);
  AddWithinLimit(into.interzonalAUnits, from.interzonalAUnits, kInterzonalALimitReport);
  AddWithinLimit(into.interzonalBUnits, from.interzonalBUnits, kInterzonalBLimitReport);
  AddWithinLimit(into.normalCalls, from.normalCalls, kNormalCallsLimitReport);
  AddWithinLimit(into.doubleDurationCalls, from.doubleDurationCalls, kDoubleCallsLimitReport);
  AddWithinLimit(into.totalSeconds, from.totalSeconds, kSecondsLimitReport);
}

std::int64_t ChargedCalls(const Totals& record) {
  // Widening the first operand makes the addition itself 64-bit: two full counters give
  // 4,294,967,294.
  return static_cast<std::int64_t>(record.normalCalls) + record.doubleDurationCalls;
}

std::int32_t AmountWithVat(std::int32_t totalCost) {
  double cost = totalCost;
  // With a rate of 21, a cost of 1250 gives 1250 + 262.5 = 1512.5, hence 1513.
  double amount = RoundHalfAway(cost + cost * settings.vatRate / 100);
  // The test is written as a negated range because a NaN fails both comparisons and so stops here
  // too, before a cast that would be undefined for it.
  if (!(amount >= -2147483648.0 && amount <= 2147483647.0)) StopOnLimitExceeded(kAmountLimitReport);
  return static_cast<std::int32_t>(amount);
}

// VAT is rounded once per record, so rows need not add up to the bill: at 21, two rows costing 2
// show 2 each, but their total of 4 shows 5.
std::array<std::int64_t, 9> BillFigures(const Totals& record) {
  return {
      ChargedCalls(record),    record.normalCalls,      record.doubleDurationCalls,
      record.zonalUnits,       record.interzonalAUnits, record.interzonalBUnits,
      record.totalSeconds,     record.totalCost,        AmountWithVat(record.totalCost),
  };
}

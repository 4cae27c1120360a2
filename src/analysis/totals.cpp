/*
 * Takes each call's charge into the shared totals and derives the bill's figures from them.
 * RecordCall handles one call: a cost above zero reaches the counters and any started breakdown,
 * while an active list of calls gets free calls too. ListTotals must follow the last RecordCall,
 * since it reads totals as they stand.
 */
#include "analysis/totals.h"

#include "analysis/breakdown.h"
#include "analysis/call_list.h"
#include "config/settings.h"
#include "run/run_end.h"
#include "text/cp437.h"
#include "text/number_format.h"

Totals totals;

namespace {

constexpr auto kAmountLimitReport =
    Cp437("montant TVA comprise hors de la limite de 32 bits (total x taux de TVA)");

}  // namespace

// Does not test the cost itself; RecordCall keeps costs of zero or below out.
void AddChargedCall(Totals& record, const ChargeResult& result) {
  std::int32_t units = result.units;  // widened with its sign
  AddWrapping(record.totalCost, result.cost);
  AddWrapping(record.totalUnits, units);
  if (result.zoneClass == ZoneClass::Zonal)
    AddWrapping(record.zonalUnits, units);
  else if (result.zoneClass == ZoneClass::InterzonalA)
    AddWrapping(record.interzonalAUnits, units);
  else
    AddWrapping(record.interzonalBUnits, units);
  if (result.period == TariffPeriod::DoubleDuration)
    AddWrapping(record.doubleDurationCalls, 1);
  else
    AddWrapping(record.normalCalls, 1);
  AddWrapping(record.totalSeconds, result.seconds);
}

void RecordCall(const CallRecord& call, const ChargeResult& result) {
  if (result.cost > 0) {
    AddChargedCall(totals, result);
    if (breakdown.kind != BreakdownKind::None) AddToBreakdown(call, result);
  }
  if (callList.active) ListCall(call, result);
}

std::int64_t ChargedCalls(const Totals& record) {
  // Widened before the addition, so two large 32-bit counters cannot overflow their sum.
  return static_cast<std::int64_t>(record.normalCalls) + record.doubleDurationCalls;
}

std::int32_t AmountWithVat(std::int32_t totalCost) {
  double cost = totalCost;
  // A cost of 250 at a rate of 18.6 gives 296.5, hence 297.
  double amount = RoundHalfAway(cost + cost * settings.vatRate / 100);
  // Negated so that NaN, which fails both compares, stops here too; the cast below is undefined
  // outside this range.
  if (!(amount >= -2147483648.0 && amount <= 2147483647.0)) StopOnLimitExceeded(kAmountLimitReport);
  return static_cast<std::int32_t>(amount);
}

std::array<std::int64_t, 9> BillFigures(const Totals& record) {
  return {
      ChargedCalls(record),    record.normalCalls,      record.doubleDurationCalls,
      record.zonalUnits,       record.interzonalAUnits, record.interzonalBUnits,
      record.totalSeconds,     record.totalCost,        AmountWithVat(record.totalCost),
  };
}

// The figures are computed first, so an amount beyond 32 bits ends the run before EndCallList is
// entered.
void ListTotals() { EndCallList(BillFigures(totals)); }

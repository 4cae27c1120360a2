#include "analysis/totals.h"

#include "analysis/call_list.h"
#include "config/settings.h"
#include "run/run_end.h"
#include "text/cp437.h"
#include "text/number_format.h"

Totals totals;

namespace {

constexpr auto kAmountLimitReport =
    Cp437("montant TVA comprise hors de la limite de 32 bits (total x taux de TVA)");

// A charged call's units go to the counter of its zone class; any class that is neither
// Zonal nor InterzonalA counts as InterzonalB.
void AddCharged(const ChargeResult& result) {
  std::int32_t units = result.units;  // widened with its sign
  AddWrapping(totals.totalCost, result.cost);
  AddWrapping(totals.totalUnits, units);
  if (result.zoneClass == ZoneClass::Zonal)
    AddWrapping(totals.zonalUnits, units);
  else if (result.zoneClass == ZoneClass::InterzonalA)
    AddWrapping(totals.interzonalAUnits, units);
  else
    AddWrapping(totals.interzonalBUnits, units);
  if (result.period == TariffPeriod::DoubleDuration)
    AddWrapping(totals.doubleDurationCalls, 1);
  else
    AddWrapping(totals.normalCalls, 1);
  AddWrapping(totals.totalSeconds, result.seconds);
}

}  // namespace

void RecordCall(const CallRecord& call, const ChargeResult& result) {
  if (result.cost > 0) AddCharged(result);
  if (callList.active) ListCall(call, result);
}

std::int64_t ChargedCalls() { return static_cast<std::int64_t>(totals.normalCalls) + totals.doubleDurationCalls; }

std::int32_t AmountWithVat(std::int32_t totalCost) {
  double cost = totalCost;
  double amount = RoundHalfAway(cost + cost * settings.vatRate / 100);
  if (!(amount >= -2147483648.0 && amount <= 2147483647.0)) StopOnLimitExceeded(kAmountLimitReport);
  return static_cast<std::int32_t>(amount);
}

void ListTotals() {
  const std::int64_t figures[] = {
      ChargedCalls(),          totals.normalCalls,      totals.doubleDurationCalls,
      totals.zonalUnits,       totals.interzonalAUnits, totals.interzonalBUnits,
      totals.totalSeconds,     totals.totalCost,        AmountWithVat(totals.totalCost),
  };
  EndCallList(figures);
}

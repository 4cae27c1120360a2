#include "analysis/totals.h"

#include "config/settings.h"
#include "text/cp437.h"
#include "text/number_format.h"
#include "text/run_end.h"

Totals totals;

namespace {

constexpr auto kAmountLimitReport =
    Cp437("montant TVA comprise hors de la limite de 32 bits (total x taux de TVA)");

}  // namespace

std::int32_t AmountWithVat(std::int32_t totalCost) {
  double cost = totalCost;
  double amount = RoundHalfAway(cost + cost * settings.vatRate / 100);
  if (!(amount >= -2147483648.0 && amount <= 2147483647.0)) StopOnLimitExceeded(kAmountLimitReport);
  return static_cast<std::int32_t>(amount);
}

/*
 * Passes the amounts through AmountWithVat and drops the results: the calls serve to make one past
 * the limit stop the run here.
 */
#include "bill/bill_close.h"

#include "bill/totals.h"

void CloseBill(bool totalsShown, const MonthSums* months, NumberSums* numbers) {
  if (totalsShown) AmountWithVat(totals.totalCost);
  if (months != nullptr) {
    for (std::size_t row = 0; row < MonthRowCount(*months); ++row) AmountWithVat(MonthRowFigures(*months, row).totalCost);
    for (std::size_t row = 0; row < YearRowCount(*months); ++row) AmountWithVat(YearRowFigures(*months, row).totalCost);
  }
  if (numbers != nullptr) {
    // Sorted even when the totals are not shown, since the outputs read the rows in this order.
    SortNumberSums(*numbers);
    for (std::size_t row = 0; row < NumberRowCount(*numbers); ++row)
      AmountWithVat(NumberRowFigures(*numbers, row).totalCost);
  }
}

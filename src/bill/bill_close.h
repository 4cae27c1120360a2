// The bill once the scan is over, before any output writes a byte of it: the rows of the
// numbers put in the table's order, and every amount with VAT that an output shows
// worked out once, so that one beyond 32 bits ends the run (StopOnLimitExceeded) with
// nothing half written.
// May touch: the numbers' rows (sorted), the report (an amount past the limit, as the
// run ends); reads totals, the months' rows and settings.vatRate.
#pragma once

#include "bill/month_sums.h"
#include "bill/number_sums.h"

// Closes the bill's totals, when the output shows them (`totalsShown`), and the sums it
// kept (nullptr: not kept): the numbers sorted, the dearest first; the amounts with VAT
// of the totals, of every month and year and of every number checked.
void CloseBill(bool totalsShown, const MonthSums* months, NumberSums* numbers);

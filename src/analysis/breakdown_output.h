// The breakdown written out once the scan is over: a table in French, UTF-8, within 71
// columns for a household's figures (a column widens only for a larger number), one row
// per month or per number with a bar of its cost, then the totals, the screen's bill; or,
// with --csv, the same rows as CSV, ending with the totals row of the list of calls.
// May touch: the output it is given (written in large blocks, a failed write ending the
// run), the report (the note of the numbers past the table's capacity), the numbers'
// table (sorted); reads breakdown, totals, settings.startDate, endDate and vatRate.
#pragma once

// Writes the breakdown started (StartBreakdown) on `fd`, as the table or, with `csv`, as
// CSV. A row's amount with VAT that does not fit 32 bits ends the run before anything
// is written (StopOnLimitExceeded).
void WriteBreakdown(int fd, bool csv);

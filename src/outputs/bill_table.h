// The bill month by month (--par-mois), year by year (--par-an, the months added up) or
// number by number (--par-numero), written out once the scan is over: a table in French,
// UTF-8, within 71 columns for a household's figures (a column widens only for a larger
// number, and the names' column keeps within 80), one row per month of the period or per
// number with a bar of its cost, then the totals, the screen's bill; or, as CSV, the same
// rows, ending with the totals row, the same figures as the text result's. The mail's
// text gives the dearest numbers as the same table, cut to its first rows.
// Each line goes to the writer whole, with its line feed.
// May touch: the writer given, the report (the note of the numbers past the table's
// capacity); reads the sums (closed: the numbers in their order, every amount checked),
// the names given, totals, settings.startDate, endDate and vatRate.
#pragma once

#include "bill/month_sums.h"
#include "bill/number_sums.h"
#include "config/number_names.h"
#include "outputs/output_table.h"
#include "run/writer.h"

// Write the table, or its CSV, of the sums given, once the bill is closed (CloseBill),
// and flush.
void WriteMonthTable(Writer& out, const MonthSums& sums, OutputForm form);
void WriteYearTable(Writer& out, const MonthSums& sums, OutputForm form);
// The numbers' table shows their names, when a file gave some: a column after the
// number, cut with "…" to stay within 80 columns; their CSV, a last column `nom`.
void WriteNumberTable(Writer& out, const NumberSums& sums, const NumberNames& names, OutputForm form);
// The table of the `most` dearest numbers, its totals the whole bill's, and a line that
// says how many rows it leaves out, when it does.
void WriteDearestNumbers(Writer& out, const NumberSums& sums, const NumberNames& names, std::size_t most);

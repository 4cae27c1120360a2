// Every call of the period priced, as CSV (--csv): a header line, then a row for each
// call the scan passes to the charging, in the log's order, and nothing else, so that
// every row has the header's ten fields (the totals are the last row of the month
// table's CSV). Fields are separated by ";", in UTF-8, each line ended by a line feed;
// every text taken from the log is written as a CSV field of its glyphs
// (text/file_text.h), and the number in double quotes, so that it stays text. Rows are
// formatted in place in the writer, which writes them out in large blocks.
// May touch: the writer given.
#pragma once

#include "bill/call_charging.h"
#include "run/writer.h"

// The header line.
void StartCallList(Writer& out);

// The row of one call: its date as AAAA-MM-JJ (the day and month in the log's own order,
// the year by the century rule of the charging; for a number never charged, the same
// reading of plain digits, else the date as the log writes it), start time, number,
// duration and seconds, period, zone class, units and cost. A call that adds nothing to
// the bill (cost 0 or below) shows cost 0 and leaves period, zone and units empty; the
// seconds are left empty for a number that is never charged, whose fields are never read.
// The last column, `nom`, holds `name` (UTF-8), empty for a number without one.
void ListCall(Writer& out, const CallRecord& call, const ChargeResult& result, std::string_view name);

// Everything written out.
void EndCallList(Writer& out);

// Every call of the period priced, as CSV on standard output (--csv): a header line, a
// row for each call the scan passes to the charging, in the log's order, and the totals
// row. Fields are separated by ";", in UTF-8, each line ended by a line feed, and a
// field that holds ";" or a double quote is quoted as RFC 4180 says. Every byte taken
// from the files is written as its CP437 glyph, as on the screen, so that no byte of a
// log reaches a terminal or a spreadsheet as a control character. Rows are formatted in
// place into one buffer and written out in large blocks.
// May touch: callList and its output; reads totals, settings.usDateFormat and vatRate.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "analysis/call_charging.h"
#include "text/bounded_string.h"

struct CallList {
  bool active = false;  // --csv: ScanLog lists every call it charges
  int fd = 1;           // where the list goes; standard output but in tests
  std::size_t length = 0;
  std::array<char, 64 * 1024> buffer;
};

extern CallList callList;

// The header line.
void StartCallList();

// The row of one call: its date as the log writes it (month first again when the log is
// written so), start time, number, duration and seconds, period, zone class, units and
// cost. A call that adds nothing to
// the bill (cost 0 or below) shows cost 0 and leaves period, zone and units empty; the
// seconds are left empty for a number that is never charged, whose fields are never read.
void ListCall(const CallRecord& call, const ChargeResult& result);

// The totals row: "total", the calls, the normal and "double durée" calls, the units of
// the three zone classes, the seconds on line, the cost and the amount with VAT, as the
// screen's bill gives them; then everything written out.
void EndCallList();

// Writes out what is formatted and not yet written: at the end, and after a stop, so that
// the rows already listed stay. A failed write ends the run (StopOnSystemFailure).
void FlushCallList();

// Every call of the period priced, as CSV on standard output (--csv): a header line, a
// row for each call the scan passes to the charging, in the log's order, and the totals
// row. Fields are separated by ";", in UTF-8, each line ended by a line feed, and a
// field that holds ";" or a double quote is quoted as RFC 4180 says. Every byte taken
// from the files is written as its CP437 glyph, as on the screen, so that no byte of a
// log reaches a terminal or a spreadsheet as a control character. Rows are formatted in
// place into one buffer and written out in large blocks.
// May touch: callList and its output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/call_charging.h"

struct CallList {
  bool active = false;  // started: every call charged is listed (RecordCall asks)
  int fd = 1;           // where the list goes; standard output but in tests
  std::size_t length = 0;
  // What a write of the buffer left unwritten when a signal ended the run on its way:
  // the rows still held, which the last writes send.
  std::string_view unwritten;
  std::array<char, 256 * 1024> buffer;  // large writes: a few system calls per megabyte
};

extern CallList callList;

// Starts the list on `fd` with its header line.
void StartCallList(int fd);

// The row of one call: its date as AAAA-MM-JJ (the day and month in the log's own order,
// the year by the century rule of the charging; for a number never charged, the same
// reading of plain digits, else the date as the log writes it), start time, number,
// duration and seconds, period, zone class, units and cost. A call that adds nothing to the bill (cost
// 0 or below) shows cost 0 and leaves period, zone and units empty; the seconds are left
// empty for a number that is never charged, whose fields are never read.
void ListCall(const CallRecord& call, const ChargeResult& result);

// The totals row, "total" and `figures` in their order (totals.h: ListTotals); then
// everything written out, and the list ended.
void EndCallList(std::span<const std::int64_t> figures);

// Writes out what is formatted and not yet written, so that the rows already listed stay;
// after a stop, within the run's last writes' deadline, beginning with what a signal left
// unwritten. A failed write ends the run (StopOnWriteFailure).
void FlushCallList();

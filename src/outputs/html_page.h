// The bill as one page (--html): a self-contained HTML5 document in UTF-8, in French,
// with no script and nothing loaded from a file or an address, and print styles for A4.
// It shows the bill in the screen's sentence, the day it was made, the configuration and
// the bill's figures, the months with a bar each and the numbers dearest first with a bar
// each (as the tables give them, the first kPageNumberCapacity), and the calls of the
// period up to kPageCallCapacity, saying how many it leaves out and how to have them
// all; a free call says "gratuit", a period without a call says so in place of the
// tables, a legend explains the short headers, and the report's notes end it. Its other
// figures are written as French readers write them (0,73 frs HT, 18,60 %, 03/03/1992),
// each cost without VAT marked HT, and a name wraps in its cell, never cut. Every text
// from a file is written as HTML text of its glyphs (text/file_text.h): no byte of the
// log or of the configuration can add markup. Memory stays what the fixed tables take,
// whatever the size of the log.
// Each line of the page goes to the writer whole.
// May touch: the writer given, the page's calls; reads the sums (closed: the numbers in
// their order, every amount checked), the names given, totals, settings, zoneTable, the
// report's notes and the clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bill/call_charging.h"
#include "bill/month_sums.h"
#include "bill/number_sums.h"
#include "config/number_names.h"
#include "run/writer.h"

constexpr std::size_t kPageCallCapacity = 500;
constexpr std::size_t kPageNumberCapacity = 100;

struct PageCall {
  CallRecord call;
  ChargeResult result;
};

// The first calls of the period, as the page lists them, and how many came after them.
// Every field starts at zero, so that a run without a page never touches them.
struct PageCalls {
  std::array<PageCall, kPageCallCapacity> calls;
  std::size_t count = 0;
  std::uint32_t leftOut = 0;
};

// Empties `calls`.
void StartPageCalls(PageCalls& calls);

// Keeps a call the scan charged for the page's list, while there is room; counts it as
// left out after that.
void KeepForPage(PageCalls& calls, const CallRecord& call, const ChargeResult& result);

// The page, written out, once the bill is closed (CloseBill).
void WriteHtmlPage(Writer& out, const MonthSums& months, const NumberSums& numbers, const PageCalls& calls,
                   const NumberNames& names);

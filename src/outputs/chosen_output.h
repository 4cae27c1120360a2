// The output the driver chose, while the scan goes and once it is over, as its row of
// the table of outputs says: each charged call handed to the bill's totals and to what
// the row keeps (the list of calls writes its row, the sums add it, the page keeps it
// for its list), and at the end the bill closed (CloseBill) and the output's writer
// called (the results on the screen, the list's end, a table, the page, the mail).
// May touch: the log and lineBuffer (through the scan), totals, the writer, the sums and
// the page's calls given by `run`, the report (the scan's notes); through the writers,
// the console and the report; reads settings, zoneTable and the names given.
#pragma once

#include "bill/call_charging.h"
#include "bill/month_sums.h"
#include "bill/number_sums.h"
#include "config/number_names.h"
#include "outputs/html_page.h"
#include "outputs/output_table.h"
#include "run/writer.h"

// The chosen output and what it writes into: standard output's writer, and the sums of
// the tables and the page's calls it keeps (held by the driver, so that a table nobody
// asks for is never touched).
struct OutputRun {
  OutputChoice choice;
  Writer& out;
  MonthSums& months;
  NumberSums& numbers;
  PageCalls& pageCalls;
  const NumberNames& names;  // the names of the numbers, none without a file of names
};

// The scan of the open log: the bill's totals zeroed and what the output keeps emptied
// first (the list's header written), then every call of the period charged and handed to
// the bill's totals, then to what the output keeps. One record holds the texts of each
// call in turn.
void ScanLog(OutputRun& run);

// After the scan: the bill closed, then the output written out.
void EndOutput(OutputRun& run);

// The output the driver chose, while the scan goes and once it is over: each charged
// call handed to it (the list of calls writes its row, a table adds it into its sums,
// the page into both and into its list), and at the end what it writes of the bill (the
// results on the screen, the table, the page). The screen and the text result take nothing from a call: they
// show the totals.
// May touch: the log (through the scan), totals, the writer, the sums and the console
// given by `run`.
#pragma once

#include "bill/call_charging.h"
#include "bill/month_sums.h"
#include "bill/number_sums.h"
#include "config/number_names.h"
#include "outputs/html_page.h"
#include "outputs/output_choice.h"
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

// The scan of the open log: the list's header or the table's sums emptied first, then
// every call of the period charged and handed to the bill's totals, then to the chosen
// output. One record holds the texts of each call in turn.
void ScanLog(OutputRun& run);

// After the scan: the results, the list's totals row, or the table, written out.
void EndOutput(OutputRun& run);

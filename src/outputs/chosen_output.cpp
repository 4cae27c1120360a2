#include "outputs/chosen_output.h"

#include "bill/log_scanner.h"
#include "bill/totals.h"
#include "outputs/bill_table.h"
#include "outputs/call_list.h"
#include "outputs/results_display.h"

namespace {

void StartOutput(OutputRun& run) {
  switch (run.choice.kind) {
    case OutputKind::CallList:
      StartCallList(run.out);
      return;
    case OutputKind::MonthTable:
    case OutputKind::YearTable:
      StartMonthSums(run.months);
      return;
    case OutputKind::NumberTable:
      StartNumberSums(run.numbers);
      return;
    case OutputKind::HtmlPage:
      StartMonthSums(run.months);
      StartNumberSums(run.numbers);
      StartPageCalls(run.pageCalls);
      return;
    case OutputKind::Screen:
    case OutputKind::TextResult:
      return;
  }
}

// Only a call the bill adds up (its cost above zero) goes into a table; the list shows
// every call.
void HandCall(OutputRun& run, const CallRecord& call, const ChargeResult& result) {
  switch (run.choice.kind) {
    case OutputKind::CallList:
      ListCall(run.out, call, result, NameOf(run.names, call.numberText.View()));
      return;
    case OutputKind::MonthTable:
    case OutputKind::YearTable:
      if (result.cost > 0) AddToMonthSums(run.months, result);
      return;
    case OutputKind::NumberTable:
      if (result.cost > 0) AddToNumberSums(run.numbers, call, result);
      return;
    case OutputKind::HtmlPage:
      if (result.cost > 0) {
        AddToMonthSums(run.months, result);
        AddToNumberSums(run.numbers, call, result);
      }
      KeepForPage(run.pageCalls, call, result);
      return;
    case OutputKind::Screen:
    case OutputKind::TextResult:
      return;
  }
}

}  // namespace

void ScanLog(OutputRun& run) {
  StartScan();
  StartOutput(run);
  CallRecord call;
  while (ScanToNextCall(call)) {
    const ChargeResult result = ChargeCall(call);
    RecordCall(result);
    HandCall(run, call, result);
  }
}

void EndOutput(OutputRun& run) {
  switch (run.choice.kind) {
    case OutputKind::CallList:
      EndCallList(run.out);
      return;
    case OutputKind::MonthTable:
      WriteMonthTable(run.out, run.months, run.choice.form);
      return;
    case OutputKind::YearTable:
      WriteYearTable(run.out, run.months, run.choice.form);
      return;
    case OutputKind::NumberTable:
      WriteNumberTable(run.out, run.numbers, run.names, run.choice.form);
      return;
    case OutputKind::HtmlPage:
      WriteHtmlPage(run.out, run.months, run.numbers, run.pageCalls, run.names);
      return;
    case OutputKind::Screen:
    case OutputKind::TextResult:
      ShowResults();
      return;
  }
}

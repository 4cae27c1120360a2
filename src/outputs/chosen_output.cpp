// The chosen output as the table of outputs describes it: what the scan keeps of each
// call is the row's, and at the end the output's writer is called.
#include "outputs/chosen_output.h"

#include "bill/bill_close.h"
#include "bill/charged_years.h"
#include "bill/log_scanner.h"
#include "bill/totals.h"
#include "config/settings.h"
#include "outputs/bill_table.h"
#include "outputs/call_list.h"
#include "outputs/mail_message.h"
#include "outputs/results_display.h"

namespace {

void StartKept(OutputRun& run, const KeptOfCalls& kept) {
  if (kept.list) StartCallList(run.out);
  if (kept.months) StartMonthSums(run.months, settings.startDate, settings.endDate);
  if (kept.numbers) StartNumberSums(run.numbers);
  if (kept.pageCalls) StartPageCalls(run.pageCalls);
}

// The list shows every call and the page lists them; only a call the bill adds up (its
// cost above zero) goes into the sums.
void Keep(OutputRun& run, const KeptOfCalls& kept, const CallRecord& call, const ChargeResult& result) {
  if (kept.list) ListCall(run.out, call, result, NameOf(run.names, call.numberText.View()));
  if (kept.months && result.cost > 0) AddToMonthSums(run.months, result);
  if (kept.numbers && result.cost > 0) AddToNumberSums(run.numbers, call, result);
  if (kept.pageCalls) KeepForPage(run.pageCalls, call, result);
}

void WriteOutput(OutputRun& run) {
  switch (run.choice.kind) {
    case OutputKind::Screen:
    case OutputKind::TextResult:
      ShowResults();
      return;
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
    case OutputKind::Mail:
      ShowResults();
      WriteMailMessage(run.out, run.choice.mailAddress.View(), run.months, run.numbers, run.pageCalls, run.names);
      return;
  }
}

}  // namespace

void ScanLog(OutputRun& run) {
  const KeptOfCalls& kept = RowOf(run.choice.kind).kept;
  StartScan();
  StartChargedYears();
  StartKept(run, kept);
  CallRecord call;
  while (ScanToNextCall(call)) {
    const ChargeResult result = ChargeCall(call);
    RecordCall(result);
    NoteChargedYear(result);
    Keep(run, kept, call, result);
  }
  EndScan();
  EndChargedYears();
}

void EndOutput(OutputRun& run) {
  const OutputRow& row = RowOf(run.choice.kind);
  CloseBill(row.showsBill, row.kept.months ? &run.months : nullptr, row.kept.numbers ? &run.numbers : nullptr);
  WriteOutput(run);
}

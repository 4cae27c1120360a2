/*
 * Hands ScanLog a text-result run built on file-wide storage that repeated scans share.
 */
#include "scan_totals.h"

#include "outputs/chosen_output.h"

namespace {

// Never passed to StartWriter, so the scan must not write through it.
Writer unusedOutput;
constinit MonthSums unusedMonths;
constinit NumberSums unusedNumbers;
constinit PageCalls unusedPageCalls;
constinit NumberNames unusedNames;

}  // namespace

void ScanForTotalsOnly() {
  OutputChoice choice;
  choice.kind = OutputKind::TextResult;
  OutputRun run{choice, unusedOutput, unusedMonths, unusedNumbers, unusedPageCalls, unusedNames};
  ScanLog(run);
}

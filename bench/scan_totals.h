// The scan of the open log as the run of the text result does it, for the benchmarks:
// the totals, nothing written.
#pragma once

void ScanForTotalsOnly();

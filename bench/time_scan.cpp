// time_scan [RUNS]: in the current directory, reads zentik.cfg as zentik does, then times
// OpenLog + ScanLog + CloseLog on the log it names, RUNS times (default 1), and prints
// one line per run: the wall time in nanoseconds, then the totals (so that a faster scan
// can be checked against a slower one). For compare_wc.sh and for profiling the scan
// without the screen.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bill/log_scanner.h"
#include "scan_totals.h"
#include "bill/totals.h"
#include "run/run_end.h"
#include "config/config_reader.h"
#include "console/console.h"
#include "support/console_test_hooks.h"

namespace {

std::int64_t NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 1;
  try {
    InitConsoleModelOnly();
    OpenConfig();
    ReadConfig();
    CloseConfig();
    for (int run = 0; run < runs; ++run) {
      std::int64_t start = NowNanoseconds();
      OpenLog();
      ScanForTotalsOnly();
      CloseLog();
      std::int64_t elapsed = NowNanoseconds() - start;
      std::printf("%lld lines %d cost %d units %d seconds %d zonal %d A %d B %d normal %d double %d\n",
                  static_cast<long long>(elapsed), totals.linesRead, totals.totalCost, totals.totalUnits,
                  totals.totalSeconds, totals.zonalUnits, totals.interzonalAUnits, totals.interzonalBUnits,
                  totals.normalCalls, totals.doubleDurationCalls);
    }
  } catch (const RunEnded& end) {
    std::fprintf(stderr, "the run stopped (status %d): see the model screen\n", end.status);
    return 1;
  }
  return 0;
}

// ScanLog in process on made-up logs (every call in the range, and none of them), next to
// the line reader alone and to a count of line feeds with memchr (what `wc -l` does), all
// over the same files in the page cache. Each log is written once, into a temporary
// directory that is removed at the end; the argument is its size in MiB. ChargeCall is
// also timed alone, on calls held in memory, to tell its share of the scan.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "bill/call_charging.h"
#include "bill/log_scanner.h"
#include "scan_totals.h"
#include "bill/totals.h"
#include "config/settings.h"
#include "console/console.h"
#include "support/console_test_hooks.h"
#include "qmodem_log_writer.h"
#include "run/line_reader.h"

namespace {

// The logs written so far, by size in MiB, in one directory that is the current one.
struct LogStore {
  std::string directory;
  std::map<std::int64_t, LogFacts> facts;

  ~LogStore() {
    if (directory.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }

  // The file name (relative to the current directory) of the log of `mebibytes` MiB.
  std::string Log(std::int64_t mebibytes) {
    if (directory.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "zentik-bench-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) std::abort();
      directory = pattern;
      std::filesystem::current_path(directory);
    }
    std::string name = "QMODEM" + std::to_string(mebibytes) + ".LOG";
    if (facts.count(mebibytes) == 0) {
      LogFacts written;
      if (!WriteQmodemLog(name, static_cast<std::uint64_t>(mebibytes) << 20, 1992, written)) std::abort();
      facts[mebibytes] = written;
    }
    return name;
  }
};

LogStore store;

void SetConfiguration(const std::string& logName) {
  settings = Settings{};
  settings.logPath.Assign("C:" + logName);
  settings.unitPrice = 0.73;
  settings.vatRate = 18.6;
  settings.startDate = PeriodDayOf(kLogFirstDate);
  settings.endDate = PeriodDayOf(kLogLastDate);
  zoneTable = ZoneTable{};
  zoneTable.entries[0].Assign("03");
  zoneTable.entries[1].Assign("015");
  zoneTable.entries[2].Assign("016");
}

void SetThroughput(benchmark::State& state) {
  const LogFacts& facts = store.facts[state.range(0)];
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * facts.bytes));
  state.counters["lines"] = static_cast<double>(facts.lines);
  state.counters["ns_per_line"] = benchmark::Counter(
      static_cast<double>(state.iterations() * facts.lines),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunScans(benchmark::State& state) {
  for (auto _ : state) {
    OpenLog();
    ScanForTotalsOnly();
    CloseLog();
    benchmark::DoNotOptimize(totals);
  }
  if (static_cast<std::uint64_t>(totals.linesRead) != store.facts[state.range(0)].lines)
    state.SkipWithError("lines read differ from lines written");
  SetThroughput(state);
}

void BM_ScanLog(benchmark::State& state) {
  InitConsoleModelOnly();
  SetConfiguration(store.Log(state.range(0)));
  RunScans(state);
}

// The same logs with a range that holds none of their calls: the scan without charging.
void BM_ScanLogNoCallInRange(benchmark::State& state) {
  InitConsoleModelOnly();
  SetConfiguration(store.Log(state.range(0)));
  settings.startDate = PeriodDayOf("01/01/91");
  settings.endDate = PeriodDayOf("31/12/91");
  RunScans(state);
}

void BM_ReadLines(benchmark::State& state) {
  std::string name = store.Log(state.range(0));
  static TextFile file;
  for (auto _ : state) {
    if (!OpenTextFile(file, name)) std::abort();
    while (HasMoreData(file)) ReadLineInto(file, lineBuffer);
    CloseTextFile(file);
    benchmark::DoNotOptimize(lineBuffer);
  }
  SetThroughput(state);
}

// What `wc -l` does: read() into a buffer and count the line feeds.
void BM_CountLineFeeds(benchmark::State& state) {
  std::string name = store.Log(state.range(0));
  static char buffer[128 * 1024];
  for (auto _ : state) {
    int fd = open(name.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    std::uint64_t count = 0;
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
      const char* p = buffer;
      const char* end = buffer + got;
      while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++count;
        ++p;
      }
    }
    close(fd);
    benchmark::DoNotOptimize(count);
  }
  SetThroughput(state);
}

// A two-digit field.
std::string Two(std::uint32_t value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// ChargeCall alone on 4096 calls held in memory, as a log gives them: eight calls a day
// in runs of the same date, start times and durations spread, and the numbers of the
// made-up logs (a quarter of them never charged).
void BM_ChargeCall(benchmark::State& state) {
  InitConsoleModelOnly();
  SetConfiguration("QMODEM.LOG");
  static const char* const kNumbers[] = {"45678912",  "145678912", "016123456", "0321456789",
                                         "015123456", "021234567", "078123456", "00322123456"};
  constexpr std::size_t kCalls = 4096;
  static CallRecord calls[kCalls];
  Random random{1992};
  auto below = [&random](std::uint32_t bound) { return random.Below(bound); };
  for (std::size_t i = 0; i < kCalls; ++i) {
    std::uint32_t day = static_cast<std::uint32_t>(i / 8);
    calls[i].dateText.Assign(Two(day % 28 + 1) + "/" + Two(day / 28 % 3 + 3) + "/92");
    calls[i].timeText.Assign(Two(below(24)) + ":" + Two(below(60)) + ":" + Two(below(60)));
    calls[i].numberText.Assign(kNumbers[below(8)]);
    calls[i].durationText.Assign(Two(below(2)) + ":" + Two(below(60)) + ":" + Two(below(60)));
  }
  std::int64_t cost = 0;
  for (auto _ : state) {
    for (const CallRecord& call : calls) cost += ChargeCall(call).cost;
  }
  benchmark::DoNotOptimize(cost);
  state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations() * kCalls),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ScanLog)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanLogNoCallInRange)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLines)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountLineFeeds)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChargeCall)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

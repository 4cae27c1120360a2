// Made-up Qmodem logs for the benchmarks: one call every four or five lines, about 60
// bytes a line, CR LF line ends, day/month/year dates from 01/03/92 to 31/05/92.
#pragma once

#include <cstdint>
#include <string>

struct LogFacts {
  std::uint64_t bytes = 0;
  std::uint64_t lines = 0;
  std::uint64_t calls = 0;
};

// xorshift32: small, fast and the same on every machine; the logs and the benchmark's
// made-up calls are drawn from it.
struct Random {
  std::uint32_t state;
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  std::uint32_t Below(std::uint32_t bound) { return Next() % bound; }
};

// The dates the calls of a written log lie in, for the configuration that analyses it.
inline constexpr const char* kLogFirstDate = "01/03/92";
inline constexpr const char* kLogLastDate = "31/05/92";

// Writes whole calls to `path` until it holds at least `bytes` bytes (at least one call).
// The same seed gives the same log. Returns false when the file cannot be written.
bool WriteQmodemLog(const std::string& path, std::uint64_t bytes, std::uint32_t seed, LogFacts& facts);

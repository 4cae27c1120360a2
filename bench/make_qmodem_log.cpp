// make_qmodem_log PATH SIZE [SEED]: writes a made-up Qmodem log of at least SIZE bytes
// (a number with an optional K, M or G suffix, powers of 1024) and prints its bytes,
// lines and calls.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qmodem_log_writer.h"

namespace {

bool ParseSize(const char* text, std::uint64_t& size) {
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text) return false;
  std::string suffix(end);
  if (suffix == "K" || suffix == "k") value <<= 10;
  else if (suffix == "M" || suffix == "m") value <<= 20;
  else if (suffix == "G" || suffix == "g") value <<= 30;
  else if (!suffix.empty()) return false;
  size = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t size = 0;
  if (argc < 3 || !ParseSize(argv[2], size)) {
    std::fprintf(stderr, "usage: %s PATH SIZE[K|M|G] [SEED]\n", argv[0]);
    return 2;
  }
  std::uint32_t seed = argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1992;
  LogFacts facts;
  if (!WriteQmodemLog(argv[1], size, seed, facts)) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%llu bytes, %llu lines, %llu calls, %.1f bytes a line, %.2f lines a call\n",
              static_cast<unsigned long long>(facts.bytes), static_cast<unsigned long long>(facts.lines),
              static_cast<unsigned long long>(facts.calls), static_cast<double>(facts.bytes) / facts.lines,
              static_cast<double>(facts.lines) / facts.calls);
  return 0;
}

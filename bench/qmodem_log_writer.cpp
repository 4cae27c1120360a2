#include "qmodem_log_writer.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kBeforeCall[] = {
    "Qmodem 4.3 started, COM2 at 2400 baud, 8N1",
    "Dialing BBS Minitel Club (entry 12 of the dialing directory)",
    "Dialing RTC Informatique Lyon, attempt 1 of 10",
    "Script LOGON.SCR started for BBS Calvados Online",
};
constexpr std::string_view kConnects[] = {
    "Connected With CONNECT 2400/ARQ/MNP5",
    "Connected With CONNECT 9600/ARQ/V42BIS/LAPM",
    "Connected With CONNECT 1200 (no error correction)",
};
constexpr std::string_view kNumbers[] = {
    "45 67 89 12", "(1) 45 67 89 12", "0 16 12 34 56", "03 21 45 67 89",
    "015 12 34 56", "021 23 45 67", "078 12 34 56", "00 32 2 123 45 67",
};
constexpr std::string_view kDuringCall[] = {
    "Download FICHIER.ZIP complete, 48213 bytes, 1650 cps",
    "Upload COMPTA92.ARJ complete, 412345 bytes, 2210 cps",
    "Message base scan finished, 37 new messages read",
};
constexpr int kDaysInMonth[] = {31, 30, 31};  // March, April, May 1992

struct Clock {
  int dayIndex = 0;  // 0 is 01/03/92
  int second = 8 * 3600;
};

void Append(std::string& text, std::string_view piece) { text.append(piece.data(), piece.size()); }

void AppendTwoDigits(std::string& text, int value) {
  text += static_cast<char>('0' + value / 10 % 10);
  text += static_cast<char>('0' + value % 10);
}

void AppendClock(std::string& text, int seconds) {
  AppendTwoDigits(text, seconds / 3600);
  text += ':';
  AppendTwoDigits(text, seconds / 60 % 60);
  text += ':';
  AppendTwoDigits(text, seconds % 60);
}

// "HH:MM:SS  DD/MM/YY  ": columns 1-20 of every line.
void AppendStamp(std::string& text, const Clock& clock) {
  int day = clock.dayIndex;
  int month = 0;
  while (day >= kDaysInMonth[month]) day -= kDaysInMonth[month++];
  AppendClock(text, clock.second);
  text += "  ";
  AppendTwoDigits(text, day + 1);
  text += '/';
  AppendTwoDigits(text, month + 3);
  text += "/92  ";
}

void Advance(Clock& clock, int seconds) {
  clock.second += seconds;
  while (clock.second >= 24 * 3600) {
    clock.second -= 24 * 3600;
    clock.dayIndex = (clock.dayIndex + 1) % (31 + 30 + 31);
  }
}

void AppendLine(std::string& text, const Clock& clock, std::string_view content, LogFacts& facts) {
  AppendStamp(text, clock);
  Append(text, content);
  text += "\r\n";
  ++facts.lines;
}

// One call: a line before it, the connection, the number dialled (from column 39), for
// one call in two a line while on line, and the end with the duration. Calls last up to
// ten minutes, so that even a log of a gibibyte (four million calls) keeps the time on
// line, like every total, within its 32 bits: zentik stops on a total beyond them.
void AppendCall(std::string& text, Clock& clock, Random& random, LogFacts& facts) {
  AppendLine(text, clock, kBeforeCall[random.Below(4)], facts);
  Advance(clock, 20 + static_cast<int>(random.Below(40)));
  AppendLine(text, clock, kConnects[random.Below(3)], facts);
  std::string number = "Number dialed   : ";  // 18 characters after the stamp of 20
  Append(number, kNumbers[random.Below(8)]);
  AppendLine(text, clock, number, facts);
  int duration = 10 + static_cast<int>(random.Below(600));
  if (random.Below(2) == 0) {
    Advance(clock, duration / 2);
    AppendLine(text, clock, kDuringCall[random.Below(3)], facts);
    Advance(clock, duration - duration / 2);
  } else {
    Advance(clock, duration);
  }
  std::string end = "Elapsed Online ";
  AppendClock(end, duration);
  AppendLine(text, clock, end, facts);
  ++facts.calls;
  Advance(clock, 60 + static_cast<int>(random.Below(4 * 3600)));
}

}  // namespace

bool WriteQmodemLog(const std::string& path, std::uint64_t bytes, std::uint32_t seed, LogFacts& facts) {
  facts = LogFacts{};
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  Random random{seed == 0 ? 1u : seed};
  Clock clock;
  std::string chunk;
  constexpr std::size_t kChunkSize = 1 << 20;
  chunk.reserve(kChunkSize + 1024);
  bool written = true;
  do {
    chunk.clear();
    while (chunk.size() < kChunkSize && facts.bytes + chunk.size() < bytes) AppendCall(chunk, clock, random, facts);
    if (chunk.empty()) AppendCall(chunk, clock, random, facts);
    written = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
    facts.bytes += chunk.size();
  } while (written && facts.bytes < bytes);
  return std::fclose(out) == 0 && written;
}

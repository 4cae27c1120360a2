// Properties of a complete scan over many generated logs: the counters agree with each
// other and with the log, and the size of the reads plays no part in the result.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "analysis/call_charging.h"
#include "analysis/log_scanner.h"
#include "analysis/totals.h"
#include "config/settings.h"
#include "support/test_support.h"

namespace {

// A generated log and what an independent reading of it expects.
struct GeneratedLog {
  std::string bytes;
  int lines = 0;
  std::vector<CallRecord> callsInRange;  // the calls the scanner must charge, in order
};

class LogGenerator {
 public:
  explicit LogGenerator(unsigned seed) : random_(seed) {}

  GeneratedLog Make() {
    GeneratedLog log;
    int events = Between(0, 40);
    for (int i = 0; i < events; ++i) {
      switch (Between(0, 5)) {
        case 0:
          Add(log, Noise());
          break;
        case 1:
          Add(log, LongLine());
          break;
        default:
          AddCall(log);
          break;
      }
    }
    // Sometimes the log ends on a connection line in the range: dropped without a message.
    if (Between(0, 4) == 0) Add(log, Stamp(Date(true), Time()) + "Connected With 9600");
    return log;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::string Two(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
  }

  // A date of March to May 1992 (inside the range) or of January 1992 (outside).
  std::string Date(bool inRange) {
    return Two(Between(1, 28)) + "/" + Two(inRange ? Between(3, 5) : 1) + "/92";
  }
  std::string Time() { return Two(Between(0, 23)) + ":" + Two(Between(0, 59)) + ":" + Two(Between(0, 59)); }
  std::string Duration() { return Two(Between(0, 2)) + ":" + Two(Between(0, 59)) + ":" + Two(Between(0, 59)); }
  std::string Stamp(const std::string& date, const std::string& time) { return time + "  " + date + "  "; }

  std::string Noise() {
    static const char* const kTexts[] = {"Qmodem started", "Download complete", "connected with",
                                         "Hangup", "NO CARRIER", "Elapsed online 00:01:00"};
    return Stamp(Date(Between(0, 1) == 1), Time()) + kTexts[Between(0, 5)];
  }

  std::string LongLine() { return Stamp(Date(true), Time()) + std::string(Between(61, 150), 'x'); }

  std::string Number() {
    static const char* const kPrefixes[] = {"", "0", "03", "015", "016", "014", "078", "00", "02"};
    std::string number = kPrefixes[Between(0, 8)];
    int digits = Between(0, 24);
    for (int i = 0; i < digits; ++i) {
      number += static_cast<char>('0' + Between(0, 9));
      if (Between(0, 5) == 0) number += " -()/"[Between(0, 4)];
    }
    return number;
  }

  void Add(GeneratedLog& log, const std::string& line) {
    log.bytes += line + "\r\n";
    ++log.lines;
  }

  // A connection line, its number line, some lines while the end is sought (a connection
  // line among them is passed over; after a call outside the range it would start a call
  // of its own, so none is put there), and the end line.
  void AddCall(GeneratedLog& log) {
    bool inRange = Between(0, 3) != 0;
    std::string date = Date(inRange), time = Time(), number = Number(), duration = Duration();
    Add(log, Stamp(date, time) + "Connected With 2400");
    Add(log, Stamp(date, time) + "Number dialed   : " + number);
    int between = Between(0, 3);
    for (int i = 0; i < between; ++i)
      Add(log, inRange && Between(0, 3) == 0 ? Stamp(Date(true), Time()) + "Connected With 1200" : Noise());
    Add(log, Stamp(date, Time()) + "Elapsed Online " + duration);
    if (!inRange) return;
    CallRecord call;
    call.dateText.Assign(date);
    call.timeText.Assign(time);
    LineText numberLine(Stamp(date, time) + "Number dialed   : " + number);
    call.numberText = NumberOnLine(numberLine);
    call.durationText.Assign(duration);
    log.callsInRange.push_back(call);
  }

  std::mt19937 random_;
};

void UseFixedConfiguration(const std::string& logPath) {
  settings = Settings{};
  settings.logPath.Assign(logPath);
  settings.unitPrice = 0.73;
  settings.vatRate = 18.6;
  settings.startDate.Assign("01/03/92");
  settings.endDate.Assign("31/05/92");
  zoneTable = ZoneTable{};
  zoneTable.entries[0].Assign("03");
  zoneTable.entries[1].Assign("015");
  zoneTable.entries[2].Assign("016");
}

Totals ScanWithReadSize(std::size_t readSize) {
  OpenLog();
  logFile.readSize = readSize;
  ScanLog();
  CloseLog();
  return totals;
}

bool SameTotals(const Totals& a, const Totals& b) {
  return a.linesRead == b.linesRead && a.totalCost == b.totalCost && a.totalUnits == b.totalUnits &&
         a.totalSeconds == b.totalSeconds && a.zonalUnits == b.zonalUnits &&
         a.interzonalAUnits == b.interzonalAUnits && a.interzonalBUnits == b.interzonalBUnits &&
         a.normalCalls == b.normalCalls && a.doubleDurationCalls == b.doubleDurationCalls;
}

TEST(ScanPropertiesTest, CountersAgreeAndReadSizesDoNotMatter) {
  InitConsoleModelOnly();
  TempDir directory;
  std::string logPath = directory.FilePath("q.log");
  UseFixedConfiguration(logPath);
  const std::size_t readSizes[] = {1, 2, 3, 7, 64, 4096, 65536};
  int chargedInAll = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    GeneratedLog log = LogGenerator(seed).Make();
    if (log.lines == 0) continue;  // an empty log stops at its opening
    directory.WriteFile("q.log", log.bytes);

    int charged = 0;
    for (const CallRecord& call : log.callsInRange) charged += ChargeCall(call).cost > 0 ? 1 : 0;
    chargedInAll += charged;

    Totals first = ScanWithReadSize(readSizes[0]);
    EXPECT_EQ(first.linesRead, log.lines);
    EXPECT_EQ(first.zonalUnits + first.interzonalAUnits + first.interzonalBUnits, first.totalUnits);
    EXPECT_EQ(first.normalCalls + first.doubleDurationCalls, charged);
    for (std::size_t readSize : readSizes) {
      Totals again = ScanWithReadSize(readSize);
      EXPECT_TRUE(SameTotals(first, again)) << "read size " << readSize;
    }
  }
  EXPECT_GT(chargedInAll, 1000);  // the logs really hold calls
}

}  // namespace

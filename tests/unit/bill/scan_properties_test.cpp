// A complete scan over many generated logs against totals worked out from the tariff's
// rules alone: the generator knows each call it writes, and the expected totals are
// reckoned from the fields it chose, without the program's charging. Neither the size of
// the reads nor the kind of line ends plays a part in the result.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "outputs/call_list.h"
#include "bill/log_scanner.h"
#include "bill/totals.h"
#include "config/settings.h"
#include "support/test_support.h"

namespace {

// ---- The tariff for the generated calls: 1992, March to May, unit price 0.73 ----

constexpr double kUnitPrice = 0.73;

struct Clock {
  int hours, minutes, seconds;
  int Seconds() const { return hours * 3600 + minutes * 60 + seconds; }
};

struct Day {
  int day, month;  // of 1992
};

// Saturdays, Sundays and the holidays of March to May 1992 (Easter Sunday 19 April,
// Easter Monday 20 April, 1 May, Ascension 28 May). 1 March 1992 was a Sunday.
bool OffPeak(const Day& date) {
  int sinceFirstOfMarch = date.day - 1 + (date.month >= 4 ? 31 : 0) + (date.month >= 5 ? 30 : 0);
  int weekday = sinceFirstOfMarch % 7;  // 0 Sunday ... 6 Saturday
  bool holiday = (date.month == 4 && (date.day == 19 || date.day == 20)) ||
                 (date.month == 5 && (date.day == 1 || date.day == 28));
  return weekday == 0 || weekday == 6 || holiday;
}

// What one call in the range adds to the totals.
void Reckon(const Day& date, const Clock& start, const std::string& digits, const Clock& duration,
            Totals& totals) {
  if (digits.rfind("078", 0) == 0 || digits.rfind("00", 0) == 0) return;  // never charged
  bool doubleDuration = OffPeak(date) || start.Seconds() < 8 * 3600 || start.Seconds() > 18 * 3600 + 29 * 60 + 59;
  int zone = 0;  // zonal
  if (!digits.empty() && digits[0] == '0') {
    std::string code = digits.substr(0, digits.rfind("02", 0) == 0 || digits.rfind("03", 0) == 0 ? 2 : 3);
    zone = code == "03" || code == "015" || code == "016" ? 1 : 2;
  }
  int unitLength = (zone == 0 ? 360 : zone == 1 ? 180 : 40) * (doubleDuration ? 2 : 1);
  int seconds = duration.Seconds();
  int units = (seconds + unitLength - 1) / unitLength;
  int cost = static_cast<int>(std::round(units * kUnitPrice));
  if (cost <= 0) return;
  totals.totalCost += cost;
  totals.totalUnits += units;
  totals.totalSeconds += seconds;
  (zone == 0 ? totals.zonalUnits : zone == 1 ? totals.interzonalAUnits : totals.interzonalBUnits) += units;
  (doubleDuration ? totals.doubleDurationCalls : totals.normalCalls) += 1;
}

// ---- Generated logs ----

// A generated log and the totals its calls must give.
struct GeneratedLog {
  std::vector<std::string> lines;
  Totals expected;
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
    if (Between(0, 4) == 0) Add(log, Stamp(InRange(), RandomClock()) + "Connected With 9600");
    return log;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  static std::string Two(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
  }
  static std::string Text(const Day& date) { return Two(date.day) + "/" + Two(date.month) + "/92"; }
  static std::string Text(const Clock& clock) {
    return Two(clock.hours) + ":" + Two(clock.minutes) + ":" + Two(clock.seconds);
  }

  Day InRange() { return {Between(1, 28), Between(3, 5)}; }
  Day OutOfRange() { return {Between(1, 28), 1}; }
  Clock RandomClock() { return {Between(0, 23), Between(0, 59), Between(0, 59)}; }
  Clock RandomDuration() { return {Between(0, 2), Between(0, 59), Between(0, 59)}; }
  std::string Stamp(const Day& date, const Clock& clock) { return Text(clock) + "  " + Text(date) + "  "; }

  std::string Noise() {
    static const char* const kTexts[] = {"Qmodem started", "Download complete", "connected with",
                                         "Hangup", "NO CARRIER", "Elapsed online 00:01:00"};
    return Stamp(Between(0, 1) == 1 ? InRange() : OutOfRange(), RandomClock()) + kTexts[Between(0, 5)];
  }

  std::string LongLine() { return Stamp(InRange(), RandomClock()) + std::string(Between(61, 150), 'x'); }

  // A number as a modem log may write it: a prefix, digits, now and then a separator.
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
    log.lines.push_back(line);
    ++log.expected.linesRead;
  }

  // A connection line, its number line, some lines while the end is sought (a connection
  // line among them is passed over; after a call outside the range it would start a call
  // of its own, so none is put there), and the end line.
  void AddCall(GeneratedLog& log) {
    bool inRange = Between(0, 3) != 0;
    Day date = inRange ? InRange() : OutOfRange();
    Clock start = RandomClock();
    Clock duration = RandomDuration();
    std::string number = Number();
    Add(log, Stamp(date, start) + "Connected With 2400");
    Add(log, Stamp(date, start) + "Number dialed   : " + number);  // the number from column 39
    int between = Between(0, 3);
    for (int i = 0; i < between; ++i)
      Add(log, inRange && Between(0, 3) == 0 ? Stamp(InRange(), RandomClock()) + "Connected With 1200" : Noise());
    Add(log, Stamp(date, RandomClock()) + "Elapsed Online " + Text(duration));
    if (!inRange) return;
    // The digits that stand within the line's first 80 columns (42 from column 39), at
    // most 20 of them.
    std::string digits;
    for (char c : number.substr(0, 42))
      if (c >= '0' && c <= '9' && digits.size() < 20) digits += c;
    Reckon(date, start, digits, duration, log.expected);
  }

  std::mt19937 random_;
};

void UseFixedConfiguration(const std::string& logPath) {
  settings = Settings{};
  settings.logPath.Assign(logPath);
  settings.unitPrice = kUnitPrice;
  settings.vatRate = 18.6;
  settings.startDate = PeriodDayOf("01/03/92");
  settings.endDate = PeriodDayOf("31/05/92");
  zoneTable = ZoneTable{};
  zoneTable.entries[0].Assign("03");
  zoneTable.entries[1].Assign("015");
  zoneTable.entries[2].Assign("016");
}

Totals ScanWithReadSize(std::size_t readSize) {
  OpenLog();
  logFile.readSize = readSize;
  ScanForTotals();
  CloseLog();
  return totals;
}

TEST(ScanPropertiesTest, TotalsAreTheTariffsOfTheGeneratedCallsAtEveryReadSize) {
  const std::vector<std::string> lineEnds[] = {{"\r\n"}, {"\n"}, {"\r\n", "\n", "\r", "\n"}};
  InitConsoleModelOnly();
  TempDir directory;
  std::string logPath = directory.FilePath("q.log");
  UseFixedConfiguration(logPath);
  const std::size_t readSizes[] = {1, 2, 3, 7, 64, 4096, 65536};
  int chargedInAll = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    GeneratedLog log = LogGenerator(seed).Make();
    if (log.expected.linesRead == 0) continue;  // an empty log stops at its opening
    chargedInAll += log.expected.normalCalls + log.expected.doubleDurationCalls;
    // Every read size on DOS line ends; the large ones on the others.
    for (std::size_t form = 0; form < std::size(lineEnds); ++form) {
      directory.WriteFile("q.log", JoinedLines(log.lines, lineEnds[form]));
      for (std::size_t readSize : readSizes) {
        if (form > 0 && readSize < 64) continue;
        ASSERT_EQ(DescribeTotals(ScanWithReadSize(readSize)), DescribeTotals(log.expected))
            << "read size " << readSize << ", line ends of form " << form;
      }
    }
  }
  EXPECT_GT(chargedInAll, 1000);  // the logs really hold charged calls
}

// Everything the output `kind` writes as CSV for the open log, from a fresh scan.
std::string CsvOf(OutputKind kind) {
  const int fd = memfd_create("csv", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  OpenLog();
  WriteOutputOf(kind, OutputForm::Csv, fd);
  CloseLog();
  std::string text = WrittenText(fd);
  close(fd);
  return text;
}

// The lines after the header.
std::vector<std::string> RowsAfterTheHeader(const std::string& text) {
  std::vector<std::string> rows;
  for (std::size_t start = text.find('\n') + 1; start < text.size(); start = text.find('\n', start) + 1)
    rows.push_back(text.substr(start, text.find('\n', start) - start));
  return rows;
}

// The same generated logs listed as --csv lists them: a row per call passed to the
// charging and nothing else, whose costs add up to the expected cost; and the totals row
// of the month table's CSV, which holds the bill's totals, with the expected figures.
TEST(ScanPropertiesTest, TheListOfCallsAddsUpToTheTotals) {
  InitConsoleModelOnly();
  TempDir directory;
  UseFixedConfiguration(directory.FilePath("q.log"));
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    GeneratedLog log = LogGenerator(seed).Make();
    if (log.expected.linesRead == 0) continue;
    directory.WriteFile("q.log", CrLfLines(log.lines));

    // The cost is each row's field before the last, the name, empty without a file of
    // names; the generated fields hold no ";" nor quote.
    long sum = 0;
    for (const std::string& row : RowsAfterTheHeader(CsvOf(OutputKind::CallList))) {
      EXPECT_EQ(std::count(row.begin(), row.end(), ';'), 9) << row;
      EXPECT_NE(row.rfind("total;", 0), 0u) << row;
      ASSERT_TRUE(row.ends_with(';')) << row;
      const std::string beforeName = row.substr(0, row.size() - 1);
      sum += std::stol(beforeName.substr(beforeName.rfind(';') + 1));
    }
    EXPECT_EQ(sum, log.expected.totalCost);

    const std::vector<std::string> months = RowsAfterTheHeader(CsvOf(OutputKind::MonthTable));
    ASSERT_FALSE(months.empty());
    const std::string& last = months.back();
    ASSERT_EQ(last.rfind("total;", 0), 0u) << last;
    std::vector<long> figures;
    for (std::size_t at = last.find(';'); at != std::string::npos; at = last.find(';', at + 1))
      figures.push_back(std::stol(last.substr(at + 1)));
    ASSERT_EQ(figures.size(), 9u) << last;
    EXPECT_EQ(figures[7], log.expected.totalCost) << last;
    EXPECT_EQ(figures[0], log.expected.normalCalls + log.expected.doubleDurationCalls) << last;
    EXPECT_EQ(figures[6], log.expected.totalSeconds) << last;
  }
}

}  // namespace

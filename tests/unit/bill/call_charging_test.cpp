#include "bill/call_charging.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "console/console.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace {

const std::string kCorrupt(Cp437("Fichier LOG de Qmodem anormal ou corrompu !").View());
const std::string kBadDate(
    Cp437("Dates du fichier LOG anormales; vérifiez le format dans la configuration!").View());

constexpr TariffPeriod kNormal = TariffPeriod::Normal;
constexpr TariffPeriod kDouble = TariffPeriod::DoubleDuration;
constexpr ZoneClass kZonal = ZoneClass::Zonal;
constexpr ZoneClass kA = ZoneClass::InterzonalA;
constexpr ZoneClass kB = ZoneClass::InterzonalB;

CallRecord Call(std::string_view date, std::string_view time, std::string_view number,
                std::string_view duration) {
  CallRecord call;
  call.dateText = date;
  call.timeText = time;
  call.numberText = number;
  call.durationText = duration;
  return call;
}

void SetZoneTable(std::initializer_list<std::string_view> codes) {
  zoneTable = ZoneTable{};
  std::size_t i = 0;
  for (std::string_view code : codes) zoneTable.entries[i++] = code;
}

std::string Describe(const CallRecord& call) {
  return std::string(call.dateText.View()) + " " + std::string(call.timeText.View()) + " [" +
         std::string(call.numberText.View()) + "] " + std::string(call.durationText.View());
}

class ChargeCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsoleModelOnly();
    settings = Settings{};
    settings.unitPrice = 4.5;
    settings.prefix.Assign("016");  // never consulted: 016 numbers stay InterzonalB
    SetZoneTable({"03", "015"});
  }
  void TearDown() override {
    settings = Settings{};
    zoneTable = ZoneTable{};
    ClearReport();
  }
};

struct ChargeCase {
  CallRecord call;
  TariffPeriod period;
  ZoneClass zoneClass;
  std::int32_t seconds;
  std::int16_t units;
  std::int32_t cost;
};

void ExpectCharges(std::initializer_list<ChargeCase> cases) {
  for (const ChargeCase& c : cases) {
    ChargeResult result{};
    RunOutcome outcome = RunUntilStop([&] { result = ChargeCall(c.call); });
    ASSERT_FALSE(outcome.stopped) << Describe(c.call);
    EXPECT_EQ(result.period, c.period) << Describe(c.call);
    EXPECT_EQ(result.zoneClass, c.zoneClass) << Describe(c.call);
    EXPECT_EQ(result.seconds, c.seconds) << Describe(c.call);
    EXPECT_EQ(result.units, c.units) << Describe(c.call);
    EXPECT_EQ(result.cost, c.cost) << Describe(c.call);
  }
}

// ---- Charging ----

TEST_F(ChargeCallTest, WorkedExamples) {
  ExpectCharges({
      {Call("10/03/92", "10:00:00", "5123456", "00:06:00"), kNormal, kZonal, 360, 1, 5},
      {Call("10/03/92", "19:00:00", "5123456", "00:06:00"), kDouble, kZonal, 360, 1, 5},
      {Call("10/03/92", "10:00:00", "5123456", "00:06:01"), kNormal, kZonal, 361, 2, 9},
      {Call("10/03/92", "10:00:00", "016123456", "00:00:41"), kNormal, kB, 41, 2, 9},
      {Call("10/03/92", "20:00:00", "016123456", "00:00:41"), kDouble, kB, 41, 1, 5},
      {Call("10/03/92", "10:00:00", "015123456", "00:00:41"), kNormal, kA, 41, 1, 5},
      {Call("10/03/92", "10:00:00", "031234567", "00:03:01"), kNormal, kA, 181, 2, 9},
      {Call("10/03/92", "10:00:00", "021234567", "00:00:40"), kNormal, kB, 40, 1, 5},
      {Call("10/03/92", "10:00:00", "016123456", "00:02:00"), kNormal, kB, 120, 3, 14},
      {Call("14/03/92", "10:00:00", "5123456", "00:06:00"), kDouble, kZonal, 360, 1, 5},
      {Call("21/07/92", "10:00:00", "5123456", "00:12:01"), kDouble, kZonal, 721, 2, 9},
      {Call("20/04/92", "10:00:00", "5123456", "00:12:01"), kDouble, kZonal, 721, 2, 9},
      {Call("10/03/92", "10:00:00", "5123456", "00:00:00"), kNormal, kZonal, 0, 0, 0},
      // December 1992: the 1st and the 24th are a Tuesday and a Thursday, the 5th a
      // Saturday, the 27th a Sunday, and the 25th, a Friday, is a holiday.
      {Call("01/12/92", "10:00:00", "5123456", "00:06:01"), kNormal, kZonal, 361, 2, 9},
      {Call("24/12/92", "10:00:00", "016123456", "00:00:41"), kNormal, kB, 41, 2, 9},
      {Call("05/12/92", "10:00:00", "5123456", "00:06:01"), kDouble, kZonal, 361, 1, 5},
      {Call("27/12/92", "10:00:00", "016123456", "00:00:41"), kDouble, kB, 41, 1, 5},
      {Call("25/12/92", "10:00:00", "016123456", "00:00:41"), kDouble, kB, 41, 1, 5},
      {Call("25/12/92", "10:00:00", "5123456", "00:12:01"), kDouble, kZonal, 721, 2, 9},
      // 31 December 1992, a Thursday, the last second of the Normal period.
      {Call("31/12/92", "18:29:59", "015123456", "00:03:01"), kNormal, kA, 181, 2, 9},
      // 25 December 2000 is a Monday: only the holiday makes it "double durée".
      {Call("25/12/00", "10:00:00", "5123456", "00:06:01"), kDouble, kZonal, 361, 1, 5},
  });
}

TEST_F(ChargeCallTest, TariffPeriodFromTheStartOnly) {
  ExpectCharges({
      {Call("10/03/92", "07:59:59", "5123456", "00:12:00"), kDouble, kZonal, 720, 1, 5},
      {Call("10/03/92", "08:00:00", "5123456", "00:12:00"), kNormal, kZonal, 720, 2, 9},
      {Call("10/03/92", "18:29:59", "5123456", "05:00:00"), kNormal, kZonal, 18000, 50, 225},
      {Call("10/03/92", "18:30:00", "5123456", "00:12:00"), kDouble, kZonal, 720, 1, 5},
      {Call("10/03/92", "25:00:00", "5123456", "00:12:00"), kDouble, kZonal, 720, 1, 5},
      {Call("10/03/92", "-1:00:00", "5123456", "00:12:00"), kDouble, kZonal, 720, 1, 5},
      {Call("10/03/92", "$8:00:00", "5123456", "00:12:00"), kNormal, kZonal, 720, 2, 9},
      {Call("10/03/92", "00:99:99", "5123456", "00:12:00"), kDouble, kZonal, 720, 1, 5},
      // Weekend days, holidays, and days that are neither.
      {Call("15/03/92", "10:00:00", "5123456", "00:12:00"), kDouble, kZonal, 720, 1, 5},
      {Call("16/03/92", "10:00:00", "5123456", "00:12:00"), kNormal, kZonal, 720, 2, 9},
      {Call("28/05/92", "10:00:00", "5123456", "00:12:00"), kDouble, kZonal, 720, 1, 5},
      {Call("14/07/92", "10:00:00", "5123456", "00:12:00"), kNormal, kZonal, 720, 2, 9},
      {Call("11/11/92", "10:00:00", "5123456", "00:12:00"), kDouble, kZonal, 720, 1, 5},
      // 31/02/92 is 2 March 1992, a Monday; 30/02/92 is Sunday 1 March.
      {Call("31/02/92", "10:00:00", "5123456", "00:12:00"), kNormal, kZonal, 720, 2, 9},
      {Call("30/02/92", "10:00:00", "5123456", "00:12:00"), kDouble, kZonal, 720, 1, 5},
  });
}

// ---- A calendar of its own, for the period of every date ----
// Weekdays from the C++ library's calendar, which counts a day past the end of its month
// on into the next (31/02/92 is 2 March 1992); holidays as data, matched on the month and
// day as written: the seven fixed ones, and the Easter Sundays of 1990 to 1999 from the
// almanac with Easter Monday, Ascension, Whit Sunday and Whit Monday 1, 39, 49 and 50 days
// after them. A year outside 1990-1999 has the moveable holidays of 1999.

struct MonthDay {
  unsigned month;
  unsigned day;
};

constexpr MonthDay kFixedHolidays[] = {{1, 1}, {5, 1}, {7, 21}, {8, 15}, {11, 1}, {11, 11}, {12, 25}};

constexpr struct {
  int year;
  MonthDay easterSunday;
} kEasterSundays[] = {
    {1990, {4, 15}}, {1991, {3, 31}}, {1992, {4, 19}}, {1993, {4, 11}}, {1994, {4, 3}},
    {1995, {4, 16}}, {1996, {4, 7}},  {1997, {3, 30}}, {1998, {4, 12}}, {1999, {4, 4}},
};

std::chrono::sys_days DayOf(int year, unsigned month, unsigned day) {
  return std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{month} / 1} + std::chrono::days{day - 1};
}

bool IsWeekend(int year, unsigned month, unsigned day) {
  std::chrono::weekday weekday{DayOf(year, month, day)};
  return weekday == std::chrono::Saturday || weekday == std::chrono::Sunday;
}

bool IsHoliday(int year, unsigned month, unsigned day) {
  for (const MonthDay& holiday : kFixedHolidays)
    if (holiday.month == month && holiday.day == day) return true;
  MonthDay easter = kEasterSundays[9].easterSunday;
  int easterYear = kEasterSundays[9].year;
  for (const auto& entry : kEasterSundays)
    if (entry.year == year) {
      easter = entry.easterSunday;
      easterYear = entry.year;
    }
  for (int offset : {0, 1, 39, 49, 50}) {
    std::chrono::year_month_day feast{DayOf(easterYear, easter.month, easter.day) + std::chrono::days{offset}};
    if (static_cast<unsigned>(feast.month()) == month && static_cast<unsigned>(feast.day()) == day) return true;
  }
  return false;
}

// The calendar above agrees with the almanac on a few dates worked out by hand.
TEST(OwnCalendarTest, AgreesWithTheAlmanac) {
  EXPECT_TRUE(IsWeekend(1992, 3, 14));    // a Saturday
  EXPECT_FALSE(IsWeekend(1992, 2, 31));   // 2 March 1992, a Monday
  EXPECT_TRUE(IsWeekend(1992, 2, 30));    // 1 March 1992, a Sunday
  EXPECT_TRUE(IsHoliday(1992, 4, 20));    // Easter Monday 1992
  EXPECT_TRUE(IsHoliday(1990, 6, 4));     // Whit Monday 1990
  EXPECT_TRUE(IsHoliday(1997, 3, 31));    // Easter Monday 1997
  EXPECT_TRUE(IsHoliday(2000, 4, 5));     // Easter Monday of 1999, for a year outside the table
  EXPECT_FALSE(IsHoliday(2000, 4, 24));   // the real Easter Monday of 2000
  EXPECT_FALSE(IsHoliday(1992, 7, 14));
  EXPECT_FALSE(IsHoliday(1992, 4, 21));
}

// Every day of every two-digit year, 31 days to each month, is charged twice in a row, in
// an order where the date changes from one pair to the next (so that nothing kept from the
// last date asked can answer for the next), and must give the period of the calendar
// above.
TEST_F(ChargeCallTest, PeriodFollowsTheCalendarOfEachDate) {
  for (unsigned day = 1; day <= 31; ++day)
    for (int year = 0; year <= 99; ++year)
      for (unsigned month = 1; month <= 12; ++month) {
        char date[32];
        std::snprintf(date, sizeof date, "%02u/%02u/%02d", day, month, year);
        int fullYear = year + (year > 80 ? 1900 : 2000);
        bool offPeak = IsWeekend(fullYear, month, day) || IsHoliday(fullYear, month, day);
        for (int again = 0; again < 2; ++again) {
          ChargeResult result = ChargeCall(Call(date, "10:00:00", "5123456", "00:12:00"));
          ASSERT_EQ(result.period, offPeak ? kDouble : kNormal) << date;
        }
      }
}

TEST_F(ChargeCallTest, TwoDigitYearsAndTheirCentury) {
  // Each date is a Saturday in one century and a working day in the other.
  ExpectCharges({
      {Call("03/01/81", "10:00:00", "5123456", "00:12:00"), kDouble, kZonal, 720, 1, 5},
      {Call("05/01/80", "10:00:00", "5123456", "00:12:00"), kNormal, kZonal, 720, 2, 9},
      {Call("08/01/00", "10:00:00", "5123456", "00:12:00"), kDouble, kZonal, 720, 1, 5},
      // A seven-character date has a one-digit year: 14 March 2009, a Saturday.
      {Call("14/03/9", "10:00:00", "5123456", "00:12:00"), kDouble, kZonal, 720, 1, 5},
  });
}

TEST_F(ChargeCallTest, FieldsAreTakenAsTheyConvert) {
  ExpectCharges({
      {Call("10/03/92", "10:00:00", "5123456", "00:06:5"), kNormal, kZonal, 365, 2, 9},
      {Call("10/03/92", "10:00:00", "5123456", "00:99:00"), kNormal, kZonal, 5940, 17, 77},
      {Call("10/03/92", "10:00:00", "5123456", "-1:00:00"), kNormal, kZonal, 918000, 2550, 11475},
      {Call("10/03/92", "10:00:00", "016", "-1:-1:-1"), kNormal, kB, 933555, 23339, 105026},
      {Call("10/03/92", "10:00:00", "5123456", "00:$F:00"), kNormal, kZonal, 900, 3, 14},
      {Call("10/03/92", "10:00:00", "5123456", " 1:+1: 1"), kNormal, kZonal, 3661, 11, 50},
      {Call("$A/+3/92", "10:00:00", "5123456", "00:12:00"), kNormal, kZonal, 720, 2, 9},
      {Call(" 5/03/92", "10:00:00", "5123456", "00:12:00"), kNormal, kZonal, 720, 2, 9},
      // The separators are never looked at.
      {Call("10-03.92", "10h00m00", "5123456", "00 06 01"), kNormal, kZonal, 361, 2, 9},
  });
}

// ---- Numbers ----

TEST_F(ChargeCallTest, NumbersThatAreNeverChargedSkipEveryCheck) {
  for (std::string_view number : {"0781234567", "0032123456", "07812", "078", "00"}) {
    ChargeResult result{};
    RunOutcome outcome =
        RunUntilStop([&] { result = ChargeCall(Call("xx/yy/zz", "", number, "")); });
    ASSERT_FALSE(outcome.stopped) << number;
    EXPECT_EQ(result.cost, 0) << number;
    EXPECT_EQ(result.seconds, 0) << number;
    EXPECT_EQ(result.units, 0) << number;
    EXPECT_EQ(static_cast<int>(result.period), 0) << number;
    EXPECT_EQ(static_cast<int>(result.zoneClass), 0) << number;
    EXPECT_TRUE(result.neverCharged) << number;
  }
  // Nearly such numbers are charged, and say so.
  for (std::string_view number : {"07", "0", "", "0178"}) {
    ChargeResult result = ChargeCall(Call("10/03/92", "10:00:00", number, "00:00:40"));
    EXPECT_FALSE(result.neverCharged) << number;
    EXPECT_GT(result.cost, 0) << number;
  }
}

struct ZoneCase {
  std::initializer_list<std::string_view> table;
  std::string_view number;
  ZoneClass zoneClass;
};

TEST_F(ChargeCallTest, ZoneClassAgainstTheZoneTable) {
  const ZoneCase cases[] = {
      {{"03", "015"}, "", kZonal},
      {{"03", "015"}, "5123456", kZonal},
      {{"03", "015"}, "07", kB},
      {{"07"}, "07", kA},
      {{"03", "015"}, "0", kB},
      {{"01"}, "015123", kB},   // the key is three digits long
      {{"015"}, "01", kB},
      {{"01"}, "01", kA},
      {{"021"}, "021234", kB},  // 02 and 03 are two-digit keys
      {{"02"}, "021234", kA},
      {{"03", "", "016"}, "016123", kB},  // the search ends at the first empty entry
      {{"016"}, "016123", kA},
  };
  for (const ZoneCase& c : cases) {
    SetZoneTable(c.table);
    ChargeResult result = ChargeCall(Call("10/03/92", "10:00:00", c.number, "00:00:41"));
    EXPECT_EQ(result.zoneClass, c.zoneClass) << "[" << c.number << "]";
  }
}

TEST_F(ChargeCallTest, EveryOneOfTheTwentyEntriesIsSearched) {
  SetZoneTable({"040", "041", "042", "043", "044", "045", "046", "047", "048", "049",
                "050", "051", "052", "053", "054", "055", "056", "057", "058", "016"});
  EXPECT_EQ(ChargeCall(Call("10/03/92", "10:00:00", "016123", "00:00:41")).zoneClass, kA);
  EXPECT_EQ(ChargeCall(Call("10/03/92", "10:00:00", "059123", "00:00:41")).zoneClass, kB);
}

// ---- Stops ----

struct StopCase {
  CallRecord call;
  const std::string& message;
};

TEST_F(ChargeCallTest, MalformedFieldsStopWithTheirMessage) {
  const StopCase cases[] = {
      {Call("32/01/92", "10:00:00", "5123456", "00:06:00"), kBadDate},
      {Call("00/01/92", "10:00:00", "5123456", "00:06:00"), kBadDate},
      {Call("15/13/92", "10:00:00", "5123456", "00:06:00"), kBadDate},
      {Call("15/00/92", "10:00:00", "5123456", "00:06:00"), kBadDate},
      {Call("-1/01/92", "10:00:00", "5123456", "00:06:00"), kBadDate},
      {Call("15/-1/92", "10:00:00", "5123456", "00:06:00"), kBadDate},
      {Call("1a/01/92", "10:00:00", "5123456", "00:06:00"), kCorrupt},
      {Call("5 /01/92", "10:00:00", "5123456", "00:06:00"), kCorrupt},
      {Call("10/03/", "10:00:00", "5123456", "00:06:00"), kCorrupt},
      {Call("10/0", "10:00:00", "5123456", "00:06:00"), kCorrupt},
      {Call("", "10:00:00", "5123456", "00:06:00"), kCorrupt},
      {Call("10/03/92", "10:0a:00", "5123456", "00:06:00"), kCorrupt},
      {Call("10/03/92", "10:00", "5123456", "00:06:00"), kCorrupt},
      {Call("10/03/92", "10:00:00", "5123456", "00:06:"), kCorrupt},
      {Call("10/03/92", "10:00:00", "5123456", ""), kCorrupt},
      {Call("10/03/92", "10:00:00", "", "00:06:0x"), kCorrupt},
      {Call("10/03/92", "10:00:00", "07", "0$:06:00"), kCorrupt},
      // The year is converted before the date is checked, the date before the time.
      {Call("32/01/9x", "10:00:00", "5123456", "00:06:00"), kCorrupt},
      {Call("32/01/92", "xx:00:00", "5123456", "xx"), kBadDate},
  };
  for (const StopCase& c : cases) {
    InitConsoleModelOnly();
    RunOutcome outcome = RunUntilStop([&] { ChargeCall(c.call); });
    EXPECT_TRUE(outcome.stopped) << Describe(c.call);
    EXPECT_EQ(outcome.status, kStatusFatalMessage) << Describe(c.call);
    EXPECT_EQ(outcome.lines, std::vector<std::string>{c.message}) << Describe(c.call);
  }
}

TEST_F(ChargeCallTest, CheckLogConversionStopsOnlyOnAnError) {
  EXPECT_FALSE(RunUntilStop([] { CheckLogConversion(0); }).stopped);
  for (std::int16_t position : {1, 3}) {
    RunOutcome outcome = RunUntilStop([&] { CheckLogConversion(position); });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.status, kStatusFatalMessage);
    EXPECT_EQ(outcome.lines, std::vector<std::string>{kCorrupt});
  }
}

// ---- The unit price ----

struct PriceCase {
  double unitPrice;
  std::string_view duration;  // of a Zonal call at Normal: 360 s per unit
  std::int16_t units;
  std::int32_t cost;
};

TEST_F(ChargeCallTest, CostRoundsUnitsTimesUnitPrice) {
  const PriceCase cases[] = {
      {0, "00:06:00", 1, 0},
      {4.5, "00:00:00", 0, 0},
      {-4.5, "00:06:00", 1, -5},  // halves away from zero
      {-4.5, "00:18:00", 3, -14},
      {-1.2, "00:06:00", 1, -1},
      {0.73, "15:00:00", 150, 110},  // 109.5 exactly in double
      {2147483647.4, "00:06:00", 1, 2147483647},
      {-2147483648.4, "00:06:00", 1, std::numeric_limits<std::int32_t>::min()},
  };
  for (const PriceCase& c : cases) {
    settings.unitPrice = c.unitPrice;
    ChargeResult result = ChargeCall(Call("10/03/92", "10:00:00", "5123456", c.duration));
    EXPECT_EQ(result.units, c.units) << c.unitPrice;
    EXPECT_EQ(result.cost, c.cost) << c.unitPrice;
  }
}

// Units worked out by hand at the edges of each unit length: none for 0 s, one from the
// first second up to a whole unit, one more from the second after it; a whole number of
// units near the longest call stays whole, one second more takes the next; and the longest
// call the fields can give, 255:255:255 (933,555 s).
TEST(UnitsForTest, SecondsAreRoundedUpToWholeUnits) {
  struct Case {
    TariffPeriod period;
    ZoneClass zoneClass;
    std::int32_t seconds;
    std::int16_t units;
  } cases[] = {
      // Zonal, Normal: 360 s a unit.
      {kNormal, kZonal, 0, 0}, {kNormal, kZonal, 1, 1}, {kNormal, kZonal, 359, 1}, {kNormal, kZonal, 360, 1},
      {kNormal, kZonal, 361, 2}, {kNormal, kZonal, 720, 2}, {kNormal, kZonal, 721, 3},
      {kNormal, kZonal, 933480, 2593}, {kNormal, kZonal, 933481, 2594}, {kNormal, kZonal, 933555, 2594},
      // InterzonalA, Normal: 180 s.
      {kNormal, kA, 0, 0}, {kNormal, kA, 1, 1}, {kNormal, kA, 180, 1}, {kNormal, kA, 181, 2},
      {kNormal, kA, 360, 2}, {kNormal, kA, 361, 3}, {kNormal, kA, 933480, 5186}, {kNormal, kA, 933481, 5187},
      {kNormal, kA, 933555, 5187},
      // InterzonalB, Normal: 40 s.
      {kNormal, kB, 0, 0}, {kNormal, kB, 1, 1}, {kNormal, kB, 39, 1}, {kNormal, kB, 40, 1}, {kNormal, kB, 41, 2},
      {kNormal, kB, 80, 2}, {kNormal, kB, 81, 3}, {kNormal, kB, 933520, 23338}, {kNormal, kB, 933521, 23339},
      {kNormal, kB, 933555, 23339},
      // Zonal, "double durée": 720 s.
      {kDouble, kZonal, 0, 0}, {kDouble, kZonal, 1, 1}, {kDouble, kZonal, 719, 1}, {kDouble, kZonal, 720, 1},
      {kDouble, kZonal, 721, 2}, {kDouble, kZonal, 1440, 2}, {kDouble, kZonal, 1441, 3},
      {kDouble, kZonal, 933120, 1296}, {kDouble, kZonal, 933121, 1297}, {kDouble, kZonal, 933555, 1297},
      // InterzonalA, "double durée": 360 s.
      {kDouble, kA, 0, 0}, {kDouble, kA, 1, 1}, {kDouble, kA, 360, 1}, {kDouble, kA, 361, 2},
      {kDouble, kA, 720, 2}, {kDouble, kA, 721, 3}, {kDouble, kA, 933480, 2593}, {kDouble, kA, 933481, 2594},
      {kDouble, kA, 933555, 2594},
      // InterzonalB, "double durée": 80 s.
      {kDouble, kB, 0, 0}, {kDouble, kB, 1, 1}, {kDouble, kB, 79, 1}, {kDouble, kB, 80, 1}, {kDouble, kB, 81, 2},
      {kDouble, kB, 160, 2}, {kDouble, kB, 161, 3}, {kDouble, kB, 933520, 11669}, {kDouble, kB, 933521, 11670},
      {kDouble, kB, 933555, 11670},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UnitsFor(c.seconds, c.period, c.zoneClass), c.units)
        << c.seconds << " s, period " << static_cast<int>(c.period) << ", zone " << static_cast<int>(c.zoneClass);
}

// For every duration the fields can give, the units are the seconds divided by the unit
// length and rounded up, as whole numbers do it.
TEST(UnitsForTest, EveryDurationIsRoundedUp) {
  struct Length {
    TariffPeriod period;
    ZoneClass zoneClass;
    std::int32_t seconds;
  } lengths[] = {
      {kNormal, kZonal, 360}, {kNormal, kA, 180}, {kNormal, kB, 40},
      {kDouble, kZonal, 720}, {kDouble, kA, 360}, {kDouble, kB, 80},
  };
  for (const Length& l : lengths) {
    for (std::int32_t seconds = 0; seconds <= 933555; ++seconds) {
      std::int32_t roundedUp = (seconds + l.seconds - 1) / l.seconds;
      std::int16_t units = UnitsFor(seconds, l.period, l.zoneClass);
      if (units != roundedUp) {
        ADD_FAILURE() << seconds << " s at " << l.seconds << " s a unit: " << units << ", rounded up " << roundedUp;
        break;
      }
    }
  }
}

struct LimitCase {
  double unitPrice;
  std::string_view number;
  std::string_view duration;
};

// A cost that 32 bits cannot hold, or that is no number, ends the run with status 2 and
// one line of the report, not a message on the screen.
TEST_F(ChargeCallTest, CostBeyondThirtyTwoBitsEndsTheRun) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const LimitCase cases[] = {
      {2147483647.5, "5123456", "00:00:01"},   // 1 unit, rounds to 2^31
      {-2147483648.5, "5123456", "00:00:01"},  // rounds to -2^31 - 1
      {1e6, "016", "-1:-1:-1"},                // 255:255:255, 933,555 s of 40: 23,339 units
      {kInfinity, "5123456", "00:00:01"},
      {-kInfinity, "5123456", "00:00:01"},
      {std::numeric_limits<double>::quiet_NaN(), "5123456", "00:00:01"},
      {kInfinity, "5123456", "00:00:00"},  // 0 units times infinity is no number
  };
  for (const LimitCase& c : cases) {
    ClearReport();
    settings.unitPrice = c.unitPrice;
    CallRecord call = Call("10/03/92", "10:00:00", c.number, c.duration);
    RunOutcome outcome = RunUntilStop([&] { ChargeCall(call); });
    EXPECT_TRUE(outcome.stopped) << c.unitPrice;
    EXPECT_EQ(outcome.status, 2) << c.unitPrice;  // a failure of the run, not a fatal message
    EXPECT_TRUE(outcome.lines.empty()) << c.unitPrice;
    EXPECT_EQ(Report(), "zentik : coût d'un appel hors de la limite de 32 bits (unités x prix unité)\n")
        << c.unitPrice;
    ClearReport();
  }
}

}  // namespace

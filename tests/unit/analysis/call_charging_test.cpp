/*
 * Checks how a logged call, held as four text fields, becomes a tariff period, zone class, number
 * of seconds, units and a rounded cost, and how the run ends when a field or the price cannot be
 * used. Most tests build a CallRecord from text and pass it to ChargeCall, which also reads the
 * global settings and zoneTable. The fixture sets both before each test and resets them
 * afterwards, so a test may change the price or the codes freely. Calls that may stop the run go
 * through RunUntilStop, which turns the stop into an outcome with a status and the lines shown.
 * UnitsFor is also tested alone, over the whole range of durations.
 */
#include "analysis/call_charging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "calendar/calendar.h"
#include "config/settings.h"
#include "console/console.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace {

// Both expected messages are converted to code page 437 before they are compared with the console
// lines, so the accented letter in kBadDate is not held in the source file's encoding.
const std::string kCorrupt(Cp437("Fichier LOG de Qmodem anormal ou corrompu !").View());
const std::string kBadDate(
    Cp437("Dates du fichier LOG anormales; vérifiez le format dans la configuration!").View());

constexpr TariffPeriod kNormal = TariffPeriod::Normal;
constexpr TariffPeriod kDouble = TariffPeriod::DoubleDuration;
constexpr ZoneClass kZonal = ZoneClass::Zonal;
constexpr ZoneClass kA = ZoneClass::InterzonalA;
constexpr ZoneClass kB = ZoneClass::InterzonalB;

// The fields are stored as text with no check here, so malformed dates and durations reach
// ChargeCall unchanged.
CallRecord Call(std::string_view date, std::string_view time, std::string_view number,
                std::string_view duration) {
  CallRecord call;
  call.dateText = date;
  call.timeText = time;
  call.numberText = number;
  call.durationText = duration;
  return call;
}

// The whole table is cleared first, so the entries after the given codes are empty and codes from
// an earlier case cannot match. The index is not checked: a caller must give no more codes than
// the table has entries.
void SetZoneTable(std::initializer_list<std::string_view> codes) {
  zoneTable = ZoneTable{};
  std::size_t i = 0;
  for (std::string_view code : codes) zoneTable.entries[i++] = code;
}

// The brackets make an empty number visible in a failure message.
std::string Describe(const CallRecord& call) {
  return std::string(call.dateText.View()) + " " + std::string(call.timeText.View()) + " [" +
         std::string(call.numberText.View()) + "] " + std::string(call.durationText.View());
}

// Tests that touch settings or zoneTable belong on this fixture, since both are globals shared by
// the whole test program.
class ChargeCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsoleModelOnly();
    settings = Settings{};
    // At 4.5 a unit, an odd number of units falls on a half and so exercises the rounding: 1 unit
    // is 4.5 and costs 5, 2 cost 9, 3 are 13.5 and cost 14.
    settings.unitPrice = 4.5;
    settings.prefix.Assign("016");  // never consulted: 016 numbers stay InterzonalB
    // With these two codes, numbers starting 03 or 015 are InterzonalA, while 016 and 02 numbers
    // stay InterzonalB.
    SetZoneTable({"03", "015"});
  }
  void TearDown() override {
    settings = Settings{};
    zoneTable = ZoneTable{};
    ClearReport();
  }
};

// A call and what it must give. The seconds need 32 bits, since the fields can reach 933,555,
// while the units of such a call, 23,339 at most, fit in 16.
struct ChargeCase {
  CallRecord call;
  TariffPeriod period;
  ZoneClass zoneClass;
  std::int32_t seconds;
  std::int16_t units;
  std::int32_t cost;
};

// The ASSERT returns from this function, so an unexpected stop skips the remaining rows, whose
// results would mean nothing; a wrong value only records a failure and the next row still runs.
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
  // The units are the seconds divided by the unit length, rounded up: 41 s of InterzonalB at 40 s
  // a unit is 2 units, but 1 unit at the doubled 80 s. 21/07/92 is a Tuesday and 20/04/92 a
  // Monday, so their double period at 10:00 comes from the holidays, not from a weekend.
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
  });
}

// On a working day, Normal runs from 08:00:00 up to but not including 18:30:00. The start decides
// for the whole call: five hours from 18:29:59 are 18,000 s at 360 s a unit, 50 units, although
// nearly all of it falls after the limit. Hours such as 25 or -1 are not refused but count as
// outside the normal hours, and "$8" is hexadecimal 8.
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

// The calendar's answer is kept for the last date asked. Every day of every two-digit
// year, 31 days to each month, is charged twice in a row, in an order where the date
// changes from one pair to the next, and must give the calendar's period.
TEST_F(ChargeCallTest, PeriodFollowsTheCalendarOfEachDate) {
  // The month is the innermost loop, so each pair of calls has a different date from the pair
  // before. The first call of a pair would expose an answer wrongly kept from the previous date,
  // the second a wrong answer given from the kept one.
  for (int day = 1; day <= 31; ++day)
    for (int year = 0; year <= 99; ++year)
      for (int month = 1; month <= 12; ++month) {
        char date[32];
        std::snprintf(date, sizeof date, "%02d/%02d/%02d", day, month, year);
        // The century rule: 81 to 99 are 1981 to 1999, and 00 to 80 are 2000 to 2080.
        std::int16_t fullYear = static_cast<std::int16_t>(year + (year > 80 ? 1900 : 2000));
        std::uint8_t weekday = DayOfWeek(fullYear, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
        bool offPeak = weekday == kSaturday || weekday == kSunday ||
                       IsPublicHoliday(fullYear, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
        for (int again = 0; again < 2; ++again) {
          // 10:00:00 lies within the normal hours, so the day alone decides the period.
          ChargeResult result = ChargeCall(Call(date, "10:00:00", "5123456", "00:12:00"));
          ASSERT_EQ(result.period, offPeak ? kDouble : kNormal) << date;
        }
      }
}

// 80 is read as 2080, where 5 January is a Friday, hence Normal; in 1980 it was a Saturday. The
// year 81 goes the other way, to 1981.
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

// Each field is converted as a number, with leading spaces, a sign or a "$" for hexadecimal
// accepted, and is not held to 59. A field of -1 counts as 255: "-1:00:00" is 255 × 3600 = 918,000
// s, and "-1:-1:-1" is 933,555 s, which at 40 s a unit makes 23,339 units and 105,025.5, rounded
// to 105,026.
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
  // The date is no date and the time and duration are empty, which would stop a charged call, so
  // these rows pass only if the number is looked at before any field is converted.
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
    // "07" and "0" are too short to match 078 or 00, and in "0178" the 78 does not follow the
    // first 0, so the prefix must match from the start.
    ChargeResult result = ChargeCall(Call("10/03/92", "10:00:00", number, "00:00:40"));
    EXPECT_FALSE(result.neverCharged) << number;
    EXPECT_GT(result.cost, 0) << number;
  }
}

struct ZoneCase {
  // The codes live as long as the ZoneCase they initialise, so the cases must be built in place
  // rather than copied out of a temporary.
  std::initializer_list<std::string_view> table;
  std::string_view number;
  ZoneClass zoneClass;
};

// A number that is empty or does not begin with 0 is Zonal without regard to the table. Otherwise
// its key, the first two digits for 02 and 03 and the first three for the rest, must equal an
// entry in full; a shorter number is its own key. So "015123" has the key "015" and does not match
// an entry "01", whereas the number "01" does.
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
  // 016 stands in the last place, so it is found only if the search reaches the twentieth entry.
  // 059 is absent from a full table, so that search must end without meeting an empty entry.
  SetZoneTable({"040", "041", "042", "043", "044", "045", "046", "047", "048", "049",
                "050", "051", "052", "053", "054", "055", "056", "057", "058", "016"});
  EXPECT_EQ(ChargeCall(Call("10/03/92", "10:00:00", "016123", "00:00:41")).zoneClass, kA);
  EXPECT_EQ(ChargeCall(Call("10/03/92", "10:00:00", "059123", "00:00:41")).zoneClass, kB);
}

// ---- Stops ----

struct StopCase {
  CallRecord call;
  // Refers to kCorrupt or kBadDate, which outlive the cases.
  const std::string& message;
};

// Text that does not convert, is empty or is cut short gives kCorrupt; a day or month that
// converts but lies out of range gives kBadDate. A space after a digit, as in "5 ", is refused
// although one before it is accepted.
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
    // The whole list of lines is compared, so an extra line fails the test as much as a wrong
    // message does.
    EXPECT_EQ(outcome.lines, std::vector<std::string>{c.message}) << Describe(c.call);
  }
}

// Zero stands for a conversion without error. Positions 1 and 3 must give the same message: where
// the error lies is not shown.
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

// The product is rounded to the nearest whole number, not cut: 3 × -4.5 = -13.5 gives -14, and
// -1.2 gives -1. The last two prices round to the largest and smallest 32-bit values, so they must
// still be accepted; the limit cases further down lie just beyond them.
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

// Units are truncate(seconds / unit length + 0.999) in double precision, which for every
// duration the fields can give is the seconds divided by the unit length, rounded up.
TEST(UnitsForTest, TheFormulaRoundsSecondsUpToWholeUnits) {
  struct Length {
    TariffPeriod period;
    ZoneClass zoneClass;
    std::int32_t seconds;
  } lengths[] = {
      {kNormal, kZonal, 360}, {kNormal, kA, 180}, {kNormal, kB, 40},
      {kDouble, kZonal, 720}, {kDouble, kA, 360}, {kDouble, kB, 80},
  };
  for (const Length& l : lengths) {
    // 933,555 s is the longest duration the fields can give, 255 in each: 255 × 3600 + 255 × 60 +
    // 255.
    for (std::int32_t seconds = 0; seconds <= 933555; ++seconds) {
      // Adding 0.999 rounds up only because no unit is longer than 1000 s. The smallest fraction
      // left over, 1/720, is about 0.00139, enough to pass the next whole number: 721 s gives
      // 1.00139 + 0.999 = 2.00039, so 2 units, while 720 s gives 1.999, so 1. With a unit above
      // 1000 s, a single extra second would be lost.
      double formula = std::trunc(static_cast<double>(seconds) / static_cast<double>(l.seconds) + 0.999);
      std::int32_t roundedUp = (seconds + l.seconds - 1) / l.seconds;
      std::int16_t units = UnitsFor(seconds, l.period, l.zoneClass);
      if (units != formula || units != roundedUp) {
        ADD_FAILURE() << seconds << " s at " << l.seconds << " s a unit: " << units << ", the formula gives "
                      << formula << ", rounded up " << roundedUp;
        // One failure for each unit length is enough; a wrong formula could otherwise report
        // hundreds of thousands.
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

// A cost that does not fit ends the run as a system failure with a report, unlike a malformed
// field, which ends it with a message on the console. With 1e6 a unit, 23,339 units come to about
// 2.3 × 10^10, far past 2^31. A call of no length is no exception when the price is infinite,
// since the product is then not a number.
TEST_F(ChargeCallTest, CostBeyondThirtyTwoBitsEndsTheRun) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const LimitCase cases[] = {
      {2147483647.5, "5123456", "00:00:01"},   // 1 unit, rounds to 2^31
      {-2147483648.5, "5123456", "00:00:01"},  // rounds to -2^31 - 1
      {1e6, "016", "-1:-1:-1"},                // 23,339 units
      {kInfinity, "5123456", "00:00:01"},
      {-kInfinity, "5123456", "00:00:01"},
      {std::numeric_limits<double>::quiet_NaN(), "5123456", "00:00:01"},
      {kInfinity, "5123456", "00:00:00"},  // 0 units times infinity is no number
  };
  for (const LimitCase& c : cases) {
    // Clearing first ensures that the report found below was written by this case and not by the
    // one before.
    ClearReport();
    settings.unitPrice = c.unitPrice;
    CallRecord call = Call("10/03/92", "10:00:00", c.number, c.duration);
    RunOutcome outcome = RunUntilStop([&] { ChargeCall(call); });
    EXPECT_TRUE(outcome.stopped) << c.unitPrice;
    EXPECT_EQ(outcome.status, kStatusSystemFailure) << c.unitPrice;
    EXPECT_FALSE(Report().empty()) << c.unitPrice;
    ClearReport();
  }
}

}  // namespace

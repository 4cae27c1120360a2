// The totals' limits: each counter may reach the largest 32-bit value and is then shown
// as it is; one more ends the run with status 2 and the one report line that names that
// counter, never a total wrapped into a negative bill or time.
#include "bill/totals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "outputs/results_display.h"
#include "config/settings.h"
#include "console/console.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace {

constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

// What the charging gave for one call.
ChargeResult Charged(TariffPeriod period, ZoneClass zoneClass, std::int16_t units, std::int32_t cost,
                     std::int32_t seconds) {
  ChargeResult result;
  result.period = period;
  result.zoneClass = zoneClass;
  result.units = units;
  result.cost = cost;
  result.seconds = seconds;
  return result;
}

struct LimitCase {
  const char* what;
  std::int32_t Totals::*counter;
  bool lineRead;         // true: one more line read; false: the charged call below
  ChargeResult call;
  std::int32_t amount;   // what the line or the call adds to the counter
  // Where the screen shows the counter at its limit (column 0: it is not shown), and the
  // text that stands there (CP437).
  int column;
  int row;
  std::string shown;
  std::string report;  // UTF-8, as standard error gets it
};

class TotalsLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsoleModelOnly();
    settings = Settings{};
    settings.vatRate = 0;  // the amount with VAT is the total itself, within its own limit
    totals = Totals{};
    ClearReport();
  }
  void TearDown() override {
    settings = Settings{};
    totals = Totals{};
    ClearReport();
  }
};

constexpr TariffPeriod kNormal = TariffPeriod::Normal;
constexpr TariffPeriod kDouble = TariffPeriod::DoubleDuration;

TEST_F(TotalsLimitTest, EachTotalReachesItsLimitAndStopsPastIt) {
  const LimitCase cases[] = {
      {"lines read", &Totals::linesRead, true, {}, 1, 5, 16, "Nombre de lignes lues: 2147483647",
       "zentik : nombre de lignes lues hors de la limite de 32 bits\n"},
      {"cost, a call of 2,000,000,000 frs", &Totals::totalCost, false,
       Charged(kNormal, ZoneClass::Zonal, 1, 2000000000, 360), 2000000000, 18, 22,
       "Note ZRK: 2147483647 frs (2147483647 frs TVA 0.00% comprise)",
       "zentik : coût total hors de la limite de 32 bits (somme des appels facturés)\n"},
      {"units in all", &Totals::totalUnits, false, Charged(kNormal, ZoneClass::Zonal, 2594, 1, 933555), 2594, 0, 0,
       "", "zentik : total des unités hors de la limite de 32 bits (somme des appels facturés)\n"},
      {"zonal units", &Totals::zonalUnits, false, Charged(kNormal, ZoneClass::Zonal, 2594, 1, 933555), 2594, 51, 18,
       "UNITES zonales: 2147483647",
       "zentik : unités zonales hors de la limite de 32 bits (somme des appels facturés)\n"},
      {"interzonal A units", &Totals::interzonalAUnits, false,
       Charged(kNormal, ZoneClass::InterzonalA, 5187, 1, 933555), 5187, 51, 19, "Interzonales A: 2147483647",
       "zentik : unités interzonales A hors de la limite de 32 bits (somme des appels facturés)\n"},
      {"interzonal B units", &Totals::interzonalBUnits, false,
       Charged(kNormal, ZoneClass::InterzonalB, 23339, 1, 933555), 23339, 51, 20, "Interzonales B: 2147483647",
       "zentik : unités interzonales B hors de la limite de 32 bits (somme des appels facturés)\n"},
      {"normal calls", &Totals::normalCalls, false, Charged(kNormal, ZoneClass::Zonal, 1, 1, 1), 1, 6, 19,
       "      dont    \"normales\": 2147483647",
       "zentik : nombre de communications \"normales\" hors de la limite de 32 bits\n"},
      {"double duration calls", &Totals::doubleDurationCalls, false, Charged(kDouble, ZoneClass::Zonal, 1, 1, 1), 1,
       6, 20, std::string(Cp437("          \"double durée\": 2147483647").View()),
       "zentik : nombre de communications \"double durée\" hors de la limite de 32 bits\n"},
      // 2,301 calls of 933,555 s would pass it: 2,147,483,647 s are 596,523 h 14 min 7 s.
      {"seconds on line", &Totals::totalSeconds, false, Charged(kNormal, ZoneClass::InterzonalB, 1, 1, 933555),
       933555, 45, 16, std::string(Cp437("Durée totale on line: 596523:14:07").View()),
       "zentik : durée totale on line hors de la limite de 32 bits (somme des appels facturés)\n"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto add = [&c] {
      if (c.lineRead)
        CountLineRead();
      else
        RecordCall(c.call);
    };

    // At the limit: no stop, the largest value, shown as it is.
    InitConsoleModelOnly();
    totals = Totals{};
    totals.*c.counter = kLargest - c.amount;
    RunOutcome atLimit = RunUntilStop(add);
    EXPECT_FALSE(atLimit.stopped);
    EXPECT_EQ(totals.*c.counter, kLargest);
    if (c.column != 0) {
      EXPECT_FALSE(RunUntilStop([] { ShowResults(); }).stopped);
      EXPECT_EQ(ModelText(c.column, c.row, static_cast<int>(c.shown.size())), c.shown);
    }
    EXPECT_EQ(Report(), "");

    // One past it: the run ends with status 2 and the line that names the counter, which
    // keeps the value it had.
    totals = Totals{};
    totals.*c.counter = kLargest - c.amount + 1;
    RunOutcome pastLimit = RunUntilStop(add);
    EXPECT_TRUE(pastLimit.stopped);
    EXPECT_EQ(pastLimit.status, kStatusSystemFailure);
    EXPECT_TRUE(pastLimit.lines.empty());
    EXPECT_EQ(Report(), c.report);
    EXPECT_EQ(totals.*c.counter, kLargest - c.amount + 1);
    ClearReport();
  }
}

// The two counters of calls may each be at their limit: their sum, the number of calls
// shown, needs more than 32 bits and is not wrapped.
TEST_F(TotalsLimitTest, TheNumberOfCallsIsTheSumOfTwoFullCounters) {
  totals.normalCalls = kLargest;
  totals.doubleDurationCalls = kLargest;
  EXPECT_EQ(ChargedCalls(totals), 4294967294);
  ShowResults();
  EXPECT_EQ(ModelText(6, 18, 36), "Nombre de COMMUNICATIONS: 4294967294");
}

}  // namespace

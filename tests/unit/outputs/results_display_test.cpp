/*
 * Runs the results screen against a console model and reads the cells back by column, row and
 * width. The fixture gives each screen test zeroed totals and a VAT rate of 18.6; the test then
 * sets the globals totals and settings, calls ShowResults and compares text, colours or the way
 * the run stopped. The duration and VAT texts are also tested alone, without the fixture.
 */
#include "outputs/results_display.h"
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "bill/totals.h"
#include "config/settings.h"
#include "console/console.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace {

// Converted to code page 437 so that é is one byte, as in a cell; the 22-character label from
// column 45 puts the time at column 67.
const std::string kTimeLabel(Cp437("Durée totale on line: ").View());

class ResultsDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConsoleModelOnly();
    settings = Settings{};
    settings.vatRate = 18.6;
    totals = Totals{};
  }
  // The globals outlive a test, so they are put back for whichever runs next.
  void TearDown() override {
    settings = Settings{};
    totals = Totals{};
    ClearReport();
  }
};

TEST_F(ResultsDisplayTest, NoChargedCall) {
  totals.linesRead = 1234;
  ShowResults();
  EXPECT_EQ(ModelText(5, 16, 30), "Nombre de lignes lues: 1234   ");
  EXPECT_EQ(ModelText(45, 16, 34), kTimeLabel + "  00:00:00  ");
  EXPECT_EQ(ModelText(6, 18, 32), "Nombre de COMMUNICATIONS:     0 ");
  EXPECT_EQ(ModelText(6, 19, 32), "      dont    \"normales\":     0 ");
  EXPECT_EQ(ModelText(6, 20, 32), std::string(Cp437("          \"double durée\":     0 ").View()));
  EXPECT_EQ(ModelText(51, 18, 22), "UNITES zonales:     0 ");
  EXPECT_EQ(ModelText(51, 19, 22), "Interzonales A:     0 ");
  EXPECT_EQ(ModelText(51, 20, 22), "Interzonales B:     0 ");
  EXPECT_EQ(ModelText(18, 22, 43), "Note ZRK: 0 frs (0 frs TVA 18,6% comprise) ");
}

TEST_F(ResultsDisplayTest, CountsStandRightAlignedAndColoured) {
  // Filled by position, so the order of the fields in Totals matters here: 150 is the cost, 18187
  // the seconds (05:03:07), and the calls 7 + 12345 give the 12352 shown.
  totals = Totals{120, 150, 9, 18187, 4, 3, 2, 7, 12345};
  ShowResults();
  EXPECT_EQ(ModelText(6, 18, 32), "Nombre de COMMUNICATIONS: 12352 ");
  EXPECT_EQ(ModelText(32, 19, 5), "    7");
  EXPECT_EQ(ModelText(32, 20, 5), "12345");
  EXPECT_EQ(ModelText(67, 18, 5), "    4");
  EXPECT_EQ(ModelText(67, 19, 5), "    3");
  EXPECT_EQ(ModelText(67, 20, 5), "    2");
  EXPECT_EQ(ModelText(67, 16, 10), "  05:03:07");
  EXPECT_EQ(ModelText(18, 22, 47), "Note ZRK: 150 frs (178 frs TVA 18,6% comprise) ");

  // Columns 5 and 45 start the two labels; 76 is the last digit of the time.
  for (int column : {5, 45, 76}) EXPECT_EQ(ModelCell(column, 16).colors.foreground, 15) << column;
  EXPECT_EQ(ModelCell(6, 18).colors.foreground, 15);
  EXPECT_EQ(ModelCell(71, 20).colors.foreground, 15);
  EXPECT_EQ(ModelCell(18, 22).colors.foreground, 12);
  EXPECT_EQ(ModelCell(63, 22).colors.foreground, 12);
  EXPECT_EQ(ModelCell(6, 18).colors.background, console.normal.background);
  // Drawing in colour must leave the current colours as they were.
  EXPECT_TRUE(console.current == console.normal);
}

// Hours take at least two digits, right-aligned in four cells; from 10000 hours (36000000 s) the
// text grows instead of being cut.
TEST(DurationTextTest, HoursMinutesSeconds) {
  struct Case {
    std::int32_t seconds;
    const char* text;
  } cases[] = {
      {0, "  00:00:00"},         {3599, "  00:59:59"},         {18187, "  05:03:07"},
      {36000, "  10:00:00"},     {360000, " 100:00:00"},       {35999999, "9999:59:59"},
      {36000000, "10000:00:00"}, {2147483647, "596523:14:07"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(DurationText(c.seconds).View()), c.text) << c.seconds;
}

TEST(VatTextTest, CommaAndZerosForTwoDigitRates) {
  struct Case {
    double rate;
    const char* text;
  } cases[] = {
      {18.6, "18,6"}, {19, "19"},     {19.5, "19,5"},   {19.05, "19,05"},   {10.1, "10,1"},
      {5.5, "5.50"},  {7, "7.00"},    {0, "0.00"},      {99.999, "100.00"}, {-5, "-5"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(VatText(c.rate).View()), c.text) << c.rate;
}

// Halves round away from zero: 150 at 19 % is 178.5, shown as 179, and -3 at 50 % is -4.5, shown
// as -5.
TEST_F(ResultsDisplayTest, BillWithVat) {
  struct Case {
    std::int32_t totalCost;
    double vatRate;
    const char* line;
  } cases[] = {
      {25, 18.6, "Note ZRK: 25 frs (30 frs TVA 18,6% comprise)"},
      {150, 18.6, "Note ZRK: 150 frs (178 frs TVA 18,6% comprise)"},
      {150, 19, "Note ZRK: 150 frs (179 frs TVA 19% comprise)"},
      {150, 19.05, "Note ZRK: 150 frs (179 frs TVA 19,05% comprise)"},
      {200, 5.5, "Note ZRK: 200 frs (211 frs TVA 5.50% comprise)"},
      {150, 0, "Note ZRK: 150 frs (150 frs TVA 0.00% comprise)"},
      {-3, 50, "Note ZRK: -3 frs (-5 frs TVA 50% comprise)"},
  };
  for (const Case& c : cases) {
    InitConsoleModelOnly();
    totals.totalCost = c.totalCost;
    settings.vatRate = c.vatRate;
    ShowResults();
    std::string line = c.line;
    // One cell more than the line is read, so a stray character after it fails the case.
    EXPECT_EQ(ModelText(18, 22, static_cast<int>(line.size()) + 1), line + " ");
  }
}

// 2000000000 at 18.6 % is 2372000000, above the 32-bit limit of 2147483647; infinity and NaN have
// no integer value at all.
TEST_F(ResultsDisplayTest, AmountBeyond32BitsStops) {
  for (double rate : {18.6, std::numeric_limits<double>::infinity(), std::nan("")}) {
    totals.totalCost = 2000000000;
    settings.vatRate = rate;
    RunOutcome outcome = RunUntilStop([] { ShowResults(); });
    EXPECT_TRUE(outcome.stopped) << rate;
    EXPECT_EQ(outcome.status, kStatusSystemFailure);
    EXPECT_FALSE(Report().empty());
  }
}

}  // namespace

// Number formatting: integers in a width; fixed-point with rounding halves away from zero
// on the exact binary value.
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(NumberFormatTest, IntegersAreRightAlignedAndNeverCut) {
  struct Case {
    std::int64_t value;
    std::size_t width;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, 0, "0"},        {42, 0, "42"},        {42, 5, "   42"},     {-7, 5, "   -7"},
      {12345, 5, "12345"}, {123456, 5, "123456"}, {-1234, 2, "-1234"},
      {std::numeric_limits<std::int64_t>::min(), 0, "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatInteger(c.value, c.width).View(), c.text) << c.value;
}

TEST(NumberFormatTest, FixedPointRoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    std::size_t width;
    int decimals;
    std::string text;
  };
  const std::vector<Case> cases = {
      {4.8, 2, 2, "4.80"},
      {19.5, 2, 2, "19.50"},
      {5, 2, 2, "5.00"},
      {-1, 2, 2, "-1.00"},
      {0, 2, 2, "0.00"},
      {4.8, 8, 2, "    4.80"},
      {-4.8, 8, 2, "   -4.80"},
      // Exact binary halves go away from zero (printf alone would give 0.12 and 2).
      {0.125, 0, 2, "0.13"},
      {-0.125, 0, 2, "-0.13"},
      {0.375, 0, 2, "0.38"},
      {2.5, 0, 0, "3"},
      {-2.5, 0, 0, "-3"},
      {0.5, 0, 0, "1"},
      {9.5, 0, 0, "10"},
      {99.875, 0, 2, "99.88"},
      {9.995 + 0.0000000000000036, 0, 2, "10.00"},  // carries into a new digit
      {999.5, 0, 0, "1000"},
      {0.0625, 0, 3, "0.063"},
      // Decimal halves without an exact binary form go by the binary value.
      {2.675, 0, 2, "2.67"},   // 2.67499999...
      {1.005, 0, 2, "1.00"},   // 1.00499999...
      {1.455, 0, 2, "1.46"},   // 1.45500000000000007105...
      {0.999, 0, 2, "1.00"},
      // A value that rounds to zero shows no sign.
      {-0.001, 0, 2, "0.00"},
      {-0.005, 0, 2, "-0.01"},  // -0.005000000000000000104...
      {-0.0, 0, 2, "0.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals).View(), c.text) << c.value << " : " << c.decimals;
}

// Every multiple of 1/8 from -250 to 250, with 2 decimals, against exact integer rounding:
// the odd multiples are exact halves of a hundredth.
TEST(NumberFormatTest, EveryEighthRoundsLikeIntegerArithmetic) {
  for (int eighths = -2000; eighths <= 2000; ++eighths) {
    long long thousandths = eighths * 125LL;
    long long hundredths = (thousandths + (thousandths < 0 ? -5 : 5)) / 10;
    long long magnitude = hundredths < 0 ? -hundredths : hundredths;
    char expected[32];
    std::snprintf(expected, sizeof expected, "%s%lld.%02lld", hundredths < 0 ? "-" : "", magnitude / 100,
                  magnitude % 100);
    EXPECT_EQ(FormatFixed(eighths / 8.0, 0, 2).View(), expected) << eighths << "/8";
  }
}

// Away from exact halves the text is printf's nearest rounding.
TEST(NumberFormatTest, OtherValuesAgreeWithNearestRounding) {
  std::mt19937_64 random(1992);
  std::uniform_real_distribution<double> values(-1e6, 1e6);
  for (int i = 0; i < 20000; ++i) {
    double value = values(random);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f", value);
    ASSERT_EQ(FormatFixed(value, 0, 2).View(), expected) << value;
  }
}

TEST(NumberFormatTest, HugeValuesFitWithoutTheHeap) {
  char expected[400];
  std::snprintf(expected, sizeof expected, "%.2f", 1e300);
  EXPECT_EQ(FormatFixed(1e300, 2, 2).View(), expected);
  NumberText largest = FormatFixed(-std::numeric_limits<double>::max(), 0, kMaxDecimals);
  EXPECT_EQ(largest.Length(), 1u + 309u + 1u + 15u);
  EXPECT_EQ(largest.View().substr(0, 5), "-1797");
}

TEST(NumberFormatTest, RoundHalfAwayGoesToTheNearestWholeNumber) {
  EXPECT_EQ(RoundHalfAway(2.5), 3);
  EXPECT_EQ(RoundHalfAway(-2.5), -3);
  EXPECT_EQ(RoundHalfAway(13.5), 14);
  EXPECT_EQ(RoundHalfAway(2.4999999), 2);
  EXPECT_EQ(RoundHalfAway(-0.4), 0);
  EXPECT_EQ(RoundHalfAway(29.65), 30);
  EXPECT_EQ(RoundHalfAway(0.49999999999999994), 0);  // the largest double below 0.5
}

}  // namespace

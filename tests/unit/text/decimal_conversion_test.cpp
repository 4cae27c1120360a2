// The decimal-number conversion: accepted forms with their values, refused forms with
// the position of the offending character.
#include "text/decimal_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct DecimalCase {
  std::string text;
  double value;
  std::size_t errorPosition;
};

TEST(DecimalConversionTest, AcceptsTheGrammarAndGivesTheErrorPositionOtherwise) {
  const std::vector<DecimalCase> cases = {
      {"4.80", 4.8, 0},
      {"19.5", 19.5, 0},
      {"0", 0, 0},
      {"-1", -1, 0},
      {"+2.25", 2.25, 0},
      {"   7", 7, 0},
      {"007.50", 7.5, 0},
      {"1e3", 1000, 0},
      {"1.5E-2", 0.015, 0},
      {"2e+2", 200, 0},
      {"-3.5e1", -35, 0},
      {"1e-400", 0, 0},  // too small for a double: zero
      // Refused: the position of the first character that does not fit...
      {"4,80", 0, 2},
      {"4.80 ", 0, 5},
      {"4.80frs", 0, 5},
      {"abc", 0, 1},
      {".5", 0, 1},
      {"--1", 0, 2},
      {"1.5.2", 0, 4},
      {"1e5.5", 0, 4},
      {"\t4", 0, 1},
      {" 4 ", 0, 3},
      {"inf", 0, 1},
      {"-infinity", 0, 2},
      {"nan", 0, 1},
      {"0x1A", 0, 2},
      {"1_000", 0, 2},
      // ... or the length plus one when the text ends too soon.
      {"", 0, 1},
      {"   ", 0, 4},
      {"+", 0, 2},
      {"5.", 0, 3},
      {"1e", 0, 3},
      {"1E-", 0, 4},
      // Too large for a double: refused at the number's first character.
      {"1e400", 0, 1},
      {"  -9e99999999999999999999", 0, 3},
  };
  for (const DecimalCase& c : cases) {
    DecimalConversion result = ConvertDecimal(c.text);
    EXPECT_EQ(result.errorPosition, c.errorPosition) << '"' << c.text << '"';
    EXPECT_EQ(result.value, c.value) << '"' << c.text << '"';
  }
}

TEST(DecimalConversionTest, ValuesAreTheNearestDoubles) {
  EXPECT_EQ(ConvertDecimal("0.1").value, 0.1);
  EXPECT_EQ(ConvertDecimal("18.6").value, 18.6);
  EXPECT_EQ(ConvertDecimal("0.73").value, 0.73);
  EXPECT_EQ(ConvertDecimal("1.7976931348623157e308").value, 1.7976931348623157e308);
  EXPECT_FALSE(std::signbit(ConvertDecimal("-0").value)) << "zero has no sign";
  EXPECT_FALSE(std::signbit(ConvertDecimal("-1e-400").value));
}

}  // namespace

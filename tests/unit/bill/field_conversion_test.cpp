/*
 * Runs ConvertField over a table of texts and compares both fields of each result; error position
 * 0 means success. The EXPECT checks let the loop go on after a mismatch, and each failure prints
 * its text in quotes so that blanks show.
 */
#include "bill/field_conversion.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct ConversionCase {
  std::string_view text;
  std::int32_t value;
  // 1-based place of the character that stops the conversion, or length + 1 if the text ends too
  // soon: "-$" gives 3, "2147483648" gives 10.
  std::int16_t errorPosition;
};

TEST(ConvertFieldTest, ValuesAndErrorPositions) {
  const ConversionCase cases[] = {
      {"5", 5, 0},      {"05", 5, 0},     {" 5", 5, 0},     {"+5", 5, 0},
      {"99", 99, 0},    {"-1", -1, 0},    {"-9", -9, 0},    {"  -12", -12, 0},
      {"$F", 15, 0},    {"$a", 10, 0},    {"$1F", 31, 0},   {"-$A", -10, 0},
      {"+$ff", 255, 0}, {"2147483647", 2147483647, 0},      {"-2147483648", -2147483647 - 1, 0},
      {"$7FFFFFFF", 2147483647, 0},
      // Failures: never position 0, and the value is 0.
      {"", 0, 1},       {" ", 0, 2},      {"  ", 0, 3},     {"5 ", 0, 2},
      {"1:", 0, 2},     {"a1", 0, 1},     {"1a", 0, 2},     {"+", 0, 2},
      {"-", 0, 2},      {"$", 0, 2},      {"-$", 0, 3},     {"$G", 0, 2},
      {"1$", 0, 2},     {"+-1", 0, 2},    {"\t5", 0, 1},    {"AB", 0, 1},
      {"1F", 0, 2},     {"2147483648", 0, 10},              {"$80000000", 0, 9},
      {"-2147483649", 0, 11},
  };
  for (const ConversionCase& c : cases) {
    FieldConversion result = ConvertField(c.text);
    EXPECT_EQ(result.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(result.errorPosition, c.errorPosition) << '"' << c.text << '"';
  }
}

}  // namespace

// Date keys: year, month, day, compared as texts.
#include "text/date_key.h"

#include <gtest/gtest.h>

namespace {

TEST(DateKeyTest, TakesYearMonthDayAndShortTextsGiveShortKeys) {
  EXPECT_EQ(DayMonthYearKey("07/04/92").View(), "920407");
  EXPECT_EQ(DayMonthYearKey("01/03/9").View(), "90301");
  EXPECT_EQ(DayMonthYearKey("01/03/").View(), "0301");
  EXPECT_EQ(DayMonthYearKey("").View(), "");
  DateKey key("stale");
  MakeDateKey("12/31/91", 7, 1, 4, key);
  EXPECT_EQ(key.View(), "911231");
  MakeDateKey("10:00:00  05/03/92", 17, 14, 11, key);
  EXPECT_EQ(key.View(), "920305");
  MakeDateKey("10:00:00  05/03", 17, 14, 11, key);
  EXPECT_EQ(key.View(), "0305");
}

struct CompareCase {
  const char* a;
  const char* b;
  int sign;
};

TEST(DateKeyTest, KeysCompareAsTextsOnTheCodePageValues) {
  const CompareCase cases[] = {
      {"920310", "920310", 0},  {"920309", "920310", -1}, {"920401", "920331", 1},
      {"000101", "991231", -1},  // two-digit years: 2000 sorts before 1999
      {"90301", "920310", -1},   // a short key compares by its characters first
      {"9203", "920310", -1},    // a prefix sorts first
      {"", "", 0},              {"", "9", -1},
      {"92\x82", "92z", 1},     // byte 130 after every ASCII byte
  };
  for (const CompareCase& c : cases) {
    int sign = CompareKeys(c.a, c.b);
    EXPECT_EQ((sign > 0) - (sign < 0), c.sign) << c.a << " vs " << c.b;
    int reverse = CompareKeys(c.b, c.a);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

}  // namespace

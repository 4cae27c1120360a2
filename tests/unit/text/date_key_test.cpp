// Date keys: year, month, day, compared as texts.
#include "text/date_key.h"

#include <gtest/gtest.h>

namespace {

TEST(DateKeyTest, TakesYearMonthDayAndShortTextsGiveShortKeys) {
  EXPECT_EQ(DayMonthYearKey("07/04/92").View(), "920407");
  EXPECT_EQ(DayMonthYearKey("01/03/9").View(), "90301");
  EXPECT_EQ(DayMonthYearKey("01/03/").View(), "0301");
  EXPECT_EQ(DayMonthYearKey("").View(), "");
  EXPECT_EQ(MakeDateKey("12/31/91", 7, 1, 4).View(), "911231");
  EXPECT_EQ(MakeDateKey("10:00:00  05/03/92", 17, 14, 11).View(), "920305");
  EXPECT_LT(DayMonthYearKey("01/01/00").View(), DayMonthYearKey("31/12/99").View());
}

}  // namespace

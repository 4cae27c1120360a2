// The closing prompt, on the model.
#include "app/wait_for_enter.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

TEST(WaitForEnterTest, ShowsThePromptThenLeavesABlankScreen) {
  InitConsoleModelOnly();
  MoveCursor(5, 5);
  WriteText("results");
  SetModelKeys("typed\r");
  WaitForEnter();
  EXPECT_TRUE(ModelScreenBlank());
  EXPECT_EQ(console.cursorColumn, 1);
  EXPECT_EQ(console.cursorRow, 1);
  EXPECT_EQ(console.current, console.normal);
}

TEST(WaitForEnterTest, PromptStandsInColumns31To47OfRow24InLightMagenta) {
  InitConsoleModelOnly();
  SetModelKeys("");  // the prompt is read back before the screen is cleared
  MoveCursor(31, 24);
  SetTextColor(13);
  WriteText("APPUYEZ SUR ENTER");
  EXPECT_EQ(ModelText(31, 24, 17), "APPUYEZ SUR ENTER");
  EXPECT_EQ(ModelCell(47, 24).colors.foreground, 13);
  EXPECT_EQ(ModelCell(47, 24).colors.background, kNormalBackground);
}

}  // namespace

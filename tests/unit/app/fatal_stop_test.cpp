// FatalStop and the closing prompt, on the model.
#include <gtest/gtest.h>

#include "text/run_end.h"
#include "app/wait_for_enter.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace {

TEST(FatalStopTest, ClearsTheScreenWritesTheLinesAndStopsWithStatus1) {
  InitConsoleModelOnly();
  MoveCursor(20, 10);
  WriteText("frames and summary");
  RunOutcome one = RunUntilStop([] { FatalStop(Cp437("Prix unité incorrect")); });
  EXPECT_TRUE(one.stopped);
  EXPECT_EQ(one.status, 1);
  // The message is 20 characters long, é being the single CP437 byte 82 hex, so the 21st cell read
  // must be the blank after it.
  EXPECT_EQ(ModelText(1, 1, 21), "Prix unit\x82 incorrect ");
  // Row 10 held text from column 20 on; finding it blank shows that the whole screen was cleared,
  // not just the row written.
  EXPECT_EQ(ModelRow(10), std::string(80, ' '));
  EXPECT_EQ(console.cursorRow, 2);

  // The model is not set up again, so this stop starts on the first one's screen: the blank after
  // "first" in column 6 replaces the "u" of "unité".
  RunOutcome two = RunUntilStop([] { FatalStop("first", "second"); });
  EXPECT_EQ(two.status, 1);
  EXPECT_EQ(ModelText(1, 1, 6), "first ");
  EXPECT_EQ(ModelText(1, 2, 7), "second ");
  EXPECT_EQ(ModelRow(3), std::string(80, ' '));
}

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
  // Seventeen characters from column 31 end in column 47, so this cell holds the final R.
  EXPECT_EQ(ModelCell(47, 24).colors.foreground, 13);
  EXPECT_EQ(ModelCell(47, 24).colors.background, kNormalBackground);
}

}  // namespace

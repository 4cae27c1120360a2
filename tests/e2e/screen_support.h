// Helpers of the screen tests (screen_e2e_test.cpp, readme_screen_e2e_test.cpp): the end
// of a run on a fatal stop with only its message left, and golden texts compared, or
// rewritten when ZENTIK_UPDATE_GOLDEN=1. The scratch directories, the runs and the wait
// for the prompt are the shared ones of harness/e2e_support.h.
// Touches only the golden files it is given.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/terminal_harness.h"

namespace screens {

// The run ended with `status`; every cell is blank in the default colours except the
// `lines` from column 1 of rows 1, 2, ..., which stand in the default colours too, and,
// on the rows after them, the `report` the program wrote on standard error at its end,
// as the rows read once joined (a line longer than the window wraps).
::testing::AssertionResult EndedWithMessage(e2e::TerminalHarness& h, int status,
                                            const std::vector<std::string>& lines,
                                            const std::string& report = "");

// The screen as plain text: 25 lines, trailing blanks dropped, each ended by "\n".
std::string PlainRendering(const e2e::TerminalHarness& h);

// True when ZENTIK_UPDATE_GOLDEN=1: the golden texts are rewritten instead of compared.
bool UpdatingGolden();

// The differing lines of two texts, numbered; a line of a ScreenDump grid is named by
// its grid and screen row ("foreground row 24").
std::string LineDiff(const std::string& expected, const std::string& actual);

// `actual` equals the content of `golden`; when updating, writes it there instead.
::testing::AssertionResult MatchesGoldenFile(const std::string& actual, const std::filesystem::path& golden);

}  // namespace screens

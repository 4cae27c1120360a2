// README.md shows, in its section "## The screen", the screen of the bundled example
// before Enter, as plain text in a ```text fence between the lines
// "<!-- screen rendering -->" and "<!-- end screen rendering -->". This test renders the
// real screen and fails when the README no longer shows it. After a change of the screen
// that is meant, rewrite that part of README.md (and nothing else of it) with
//   ZENTIK_UPDATE_GOLDEN=1 build/tests/e2e_tests --gtest_filter='ReadmeScreenEndToEnd.*'
// The run stamps its copy of zentik.cfg 05/03/1992 09:05, as the screen tests do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness/e2e_support.h"
#include "harness/terminal_harness.h"
#include "screen_support.h"

namespace {

using e2e::AtThePrompt;
using e2e::CopyExample;
using e2e::kSourceDir;
using e2e::ReadBytes;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;
using e2e::ZentikIn;

constexpr std::string_view kBegin = "<!-- screen rendering -->\n";
constexpr std::string_view kEnd = "<!-- end screen rendering -->";

std::string RenderedExampleScreen() {
  ScratchDirectory directory;
  CopyExample(directory);
  directory.PinConfigStamp();
  TerminalHarness h(ZentikIn(directory));
  ::testing::AssertionResult waiting = AtThePrompt(h);
  if (!waiting) {
    ADD_FAILURE() << waiting.message();
    return "";
  }
  return "```text\n" + screens::PlainRendering(h) + "```\n";
}

TEST(ReadmeScreenEndToEnd, ReadmeShowsTheRealScreenOfTheBundledExample) {
  const std::string rendering = RenderedExampleScreen();
  ASSERT_FALSE(rendering.empty());

  const std::filesystem::path readmePath = kSourceDir / "README.md";
  std::string readme = ReadBytes(readmePath);
  const std::size_t begin = readme.find(kBegin);
  ASSERT_NE(begin, std::string::npos) << "README.md has no line \"" << kBegin.substr(0, kBegin.size() - 1) << "\"";
  const std::size_t from = begin + kBegin.size();
  const std::size_t end = readme.find(kEnd, from);
  ASSERT_NE(end, std::string::npos) << "README.md has no \"" << kEnd << "\" after its screen rendering";
  const std::string shown = readme.substr(from, end - from);

  if (screens::UpdatingGolden()) {
    if (shown == rendering) return;
    readme.replace(from, end - from, rendering);
    std::ofstream(readmePath, std::ios::binary) << readme;
    std::printf("rewrote the screen rendering of %s\n", readmePath.c_str());
    return;
  }
  EXPECT_EQ(shown, rendering) << "README.md's screen rendering is out of date (rewrite it with "
                                 "ZENTIK_UPDATE_GOLDEN=1)\n"
                              << screens::LineDiff(shown, rendering);
}

}  // namespace

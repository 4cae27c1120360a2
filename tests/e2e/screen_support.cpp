// Fatal stops and golden texts for the screen tests.
#include "screen_support.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "harness/e2e_support.h"
#include "harness/fault_checks.h"
#include "harness/scratch_directory.h"

namespace screens {

namespace fs = std::filesystem;

namespace {

// std::getline drops each "\n" and yields no extra empty line after a final one: "a\nb\n" and
// "a\nb" both give two lines, and an empty text gives none.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// For a ScreenDump line: the name of its grid and the screen row, or the line number.
std::string PlaceOf(const std::vector<std::string>& lines, std::size_t index) {
  if (index < lines.size() && lines[index].starts_with('|')) {
    std::size_t header = index;
    while (header > 0 && lines[header].starts_with('|')) --header;
    if (!lines[header].starts_with('|')) {
      std::string grid = lines[header];
      if (grid.ends_with(':')) grid.pop_back();
      // The row right under the header is row 1: with "foreground:" at index 30, index 54 gives
      // "foreground row 24".
      return grid + " row " + std::to_string(index - header);
    }
  }
  return "line " + std::to_string(index + 1);
}

}  // namespace

// ---- Fatal stops ----

::testing::AssertionResult EndedWithMessage(e2e::TerminalHarness& h, int status,
                                            const std::vector<std::string>& lines, const std::string& report) {
  e2e::ExitResult result = h.WaitForExit();
  if (!result.exited || result.status != status)
    return ::testing::AssertionFailure() << result.Describe() << ", not exit status " << status << e2e::Diagnosis(h);
  std::string wrong;
  // Rows count from 1, so with two lines the report is looked for from row 3 on.
  const int reportRow = static_cast<int>(lines.size()) + 1;
  const std::string shownReport = e2e::TextFrom(h, reportRow);
  if (shownReport != report)
    wrong += "from row " + std::to_string(reportRow) + ": \"" + shownReport + "\", expected \"" + report + "\"\n";
  for (int row = 1; row <= h.Rows(); ++row) {
    const std::size_t index = static_cast<std::size_t>(row - 1);
    const std::string expected = index < lines.size() ? lines[index] : "";
    std::string shown = h.RowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    shown.erase(shown.find_last_not_of(' ') + 1);
    // Rows from reportRow on were already compared above as joined text; here they get only the
    // colour check.
    if (row < reportRow && shown != expected)
      wrong += "row " + std::to_string(row) + ": \"" + shown + "\", expected \"" + expected + "\"\n";
    for (int column = 1; column <= h.Columns(); ++column) {
      e2e::ScreenCell cell = h.Cell(column, row);
      if (cell.foreground != -1 || cell.background != -1 || cell.blink) {
        wrong += "row " + std::to_string(row) + " column " + std::to_string(column) + " not in the default colours\n";
        // One colour message per row is enough; the rows below are still checked.
        break;
      }
    }
  }
  // Mismatches are gathered first, so that one failure shows them all beside the screen.
  if (!wrong.empty()) return ::testing::AssertionFailure() << wrong << h.ScreenDump();
  return ::testing::AssertionSuccess();
}

std::string PlainRendering(const e2e::TerminalHarness& h) { return h.ScreenText(); }

// ---- Golden texts ----

bool UpdatingGolden() {
  const char* value = std::getenv("ZENTIK_UPDATE_GOLDEN");
  return value != nullptr && std::string_view(value) == "1";
}

std::string LineDiff(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> want = SplitLines(expected);
  const std::vector<std::string> got = SplitLines(actual);
  std::string diff;
  int differing = 0;
  // Lines are paired by index, not realigned: a line inserted near the top can make those after it
  // count as differing.
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string* a = i < want.size() ? &want[i] : nullptr;
    const std::string* b = i < got.size() ? &got[i] : nullptr;
    if (a != nullptr && b != nullptr && *a == *b) continue;
    ++differing;
    // The place comes from the golden text while it has this line, and from the actual text past
    // its end.
    diff += PlaceOf(a != nullptr ? want : got, i) + ":\n";
    diff += "  golden " + (a != nullptr ? *a : std::string("(no line)")) + "\n";
    diff += "  actual " + (b != nullptr ? *b : std::string("(no line)")) + "\n";
  }
  return std::to_string(differing) + " line(s) differ\n" + diff;
}

::testing::AssertionResult MatchesGoldenFile(const std::string& actual, const fs::path& golden) {
  if (UpdatingGolden()) {
    fs::create_directories(golden.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, before the message
    // is printed.
    std::ofstream(golden, std::ios::binary) << actual;
    std::printf("rewrote %s\n", golden.c_str());
    return ::testing::AssertionSuccess();
  }
  if (!fs::exists(golden))
    return ::testing::AssertionFailure() << golden << " is missing; make it with ZENTIK_UPDATE_GOLDEN=1";
  const std::string expected = e2e::ReadBytes(golden);
  // The comparison is by bytes, so a trailing blank or a missing last line feed fails too.
  if (expected == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen differs from " << golden << " (rewrite it with "
                                       << "ZENTIK_UPDATE_GOLDEN=1 once the change is meant)\n"
                                       << LineDiff(expected, actual) << "\nthe whole actual screen:\n"
                                       << actual;
}

}  // namespace screens

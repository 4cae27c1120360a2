// Scratch directories, the finished screen and golden texts for the screen tests.
#include "screen_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace screens {

namespace {

constexpr int kPromptColumn = 31;
constexpr int kPromptRow = 24;
constexpr std::string_view kPrompt = "APPUYEZ SUR ENTER";
constexpr int kAfterPrompt = kPromptColumn + 17;
// Output the program might still send after the prompt (the cursor shown, say).
constexpr e2e::Milliseconds kSettle{150};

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
      return grid + " row " + std::to_string(index - header);
    }
  }
  return "line " + std::to_string(index + 1);
}

}  // namespace

fs::path SourceDir() { return fs::path(ZENTIK_SOURCE_DIR); }
fs::path ExamplesDir() { return SourceDir() / "examples"; }

// ---- Scratch directories ----

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "zentik-screens-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDirectory::Copy(const fs::path& source) const {
  fs::copy_file(source, path_ / source.filename(), fs::copy_options::overwrite_existing);
}

void ScratchDirectory::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream file(path_ / name, std::ios::binary);
  file << bytes;
  if (!file) throw std::runtime_error("cannot write " + (path_ / name).string());
}

void ScratchDirectory::PinConfigStamp() const {
  std::tm local{};
  local.tm_year = 1992 - 1900;
  local.tm_mon = 3 - 1;
  local.tm_mday = 5;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_isdst = -1;  // whatever the zone has in force on that day
  const std::time_t when = std::mktime(&local);
  if (when == static_cast<std::time_t>(-1)) throw std::runtime_error("mktime failed");
  const timespec times[2] = {{when, 0}, {when, 0}};
  const fs::path config = path_ / "zentik.cfg";
  if (utimensat(AT_FDCWD, config.c_str(), times, 0) != 0)
    throw std::runtime_error("utimensat " + config.string() + ": " + std::strerror(errno));
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

// ---- Runs ----

e2e::RunOptions ZentikIn(const ScratchDirectory& directory, std::vector<std::string> arguments) {
  e2e::RunOptions options;
  options.program = ZENTIK_BINARY;
  options.arguments = std::move(arguments);
  options.workingDirectory = directory.Path().string();
  return options;
}

std::string Diagnosis(e2e::TerminalHarness& h) {
  const bool running = h.StillRunning();
  return "\n" + h.ScreenDump() + "child: " + (running ? std::string("still running") : "ended") + "\n";
}

::testing::AssertionResult AtThePrompt(e2e::TerminalHarness& h) {
  auto waiting = [](const e2e::TerminalHarness& t) {
    return t.RowText(kPromptRow, kPromptColumn, kAfterPrompt - 1) == kPrompt &&
           t.Cursor() == e2e::CursorPosition{kAfterPrompt, kPromptRow};
  };
  if (!h.WaitFor(waiting)) return ::testing::AssertionFailure() << "no prompt at (31, 24)" << Diagnosis(h);
  h.DrainFor(kSettle);
  if (!h.StillRunning()) return ::testing::AssertionFailure() << "ended at the prompt" << Diagnosis(h);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EndedWithMessage(e2e::TerminalHarness& h, int status,
                                            const std::vector<std::string>& lines) {
  e2e::ExitResult result = h.WaitForExit();
  if (!result.exited || result.status != status)
    return ::testing::AssertionFailure() << result.Describe() << ", not exit status " << status << Diagnosis(h);
  std::string wrong;
  for (int row = 1; row <= h.Rows(); ++row) {
    const std::size_t index = static_cast<std::size_t>(row - 1);
    const std::string expected = index < lines.size() ? lines[index] : "";
    std::string shown = h.RowText(row);
    shown.erase(shown.find_last_not_of(' ') + 1);
    if (shown != expected)
      wrong += "row " + std::to_string(row) + ": \"" + shown + "\", expected \"" + expected + "\"\n";
    for (int column = 1; column <= h.Columns(); ++column) {
      e2e::ScreenCell cell = h.Cell(column, row);
      if (cell.foreground != -1 || cell.background != -1 || cell.blink) {
        wrong += "row " + std::to_string(row) + " column " + std::to_string(column) + " not in the default colours\n";
        break;
      }
    }
  }
  if (!wrong.empty()) return ::testing::AssertionFailure() << wrong << h.ScreenDump();
  return ::testing::AssertionSuccess();
}

void ExpectTerminalGivenBack(e2e::TerminalHarness& h) {
  ASSERT_TRUE(h.ModesAfter().valid);
  EXPECT_TRUE(h.ModesAfter().SameAs(h.ModesBefore()))
      << "before: " << h.ModesBefore().Describe() << "\nafter:  " << h.ModesAfter().Describe();
  EXPECT_TRUE(h.AutowrapOn());
  EXPECT_TRUE(h.PenIsDefault());
  EXPECT_TRUE(h.CursorVisible());
  EXPECT_TRUE(h.LongLineWraps());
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
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string* a = i < want.size() ? &want[i] : nullptr;
    const std::string* b = i < got.size() ? &got[i] : nullptr;
    if (a != nullptr && b != nullptr && *a == *b) continue;
    ++differing;
    diff += PlaceOf(a != nullptr ? want : got, i) + ":\n";
    diff += "  golden " + (a != nullptr ? *a : std::string("(no line)")) + "\n";
    diff += "  actual " + (b != nullptr ? *b : std::string("(no line)")) + "\n";
  }
  return std::to_string(differing) + " line(s) differ\n" + diff;
}

::testing::AssertionResult MatchesGoldenFile(const std::string& actual, const fs::path& golden) {
  if (UpdatingGolden()) {
    fs::create_directories(golden.parent_path());
    std::ofstream(golden, std::ios::binary) << actual;
    std::printf("rewrote %s\n", golden.c_str());
    return ::testing::AssertionSuccess();
  }
  if (!fs::exists(golden))
    return ::testing::AssertionFailure() << golden << " is missing; make it with ZENTIK_UPDATE_GOLDEN=1";
  const std::string expected = ReadBytes(golden);
  if (expected == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen differs from " << golden << " (rewrite it with "
                                       << "ZENTIK_UPDATE_GOLDEN=1 once the change is meant)\n"
                                       << LineDiff(expected, actual) << "\nthe whole actual screen:\n"
                                       << actual;
}

}  // namespace screens

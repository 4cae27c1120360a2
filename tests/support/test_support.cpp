/*
 * Backs the unit tests with a console screen read back as text, log lines built to fixed columns,
 * temporary directories, and scans run into a shared set of outputs. A test typically sets the
 * global settings and zone table, scans a log through `ScanLog`, then compares the model screen or
 * the bytes written to a descriptor. The scan helpers share one writer, its sums and its names at
 * namespace scope, so these outlive a run that stops by exception. Each scan helper starts the
 * writer on its descriptor before handing it to the run.
 */
#include "support/test_support.h"

#include "outputs/chosen_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "config/settings.h"

std::string ModelText(int column, int row, int length) {
  std::string text;
  // Columns and rows count from 1. A length running past the right edge is cut: from column 78, a
  // length of 10 gives three cells.
  for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
    const std::uint16_t character = console.cells[row - 1][c - 1].character;
    // The glyph is compared at full 16-bit width first, because the cast to char keeps only the
    // low byte.
    text += character == kEllipsisGlyph ? std::string(kEllipsisInText) : std::string(1, static_cast<char>(character));
  }
  return text;
}

std::string MessageText(const MessageLine& line) {
  std::string text(line.text.View());
  // `ellipsisAt` is a position counted from 1, with 0 for none: 5 puts the "…" after the fourth
  // byte.
  if (line.ellipsisAt != 0) text.insert(line.ellipsisAt - 1, kEllipsisInText);
  return text;
}

std::string ModelRow(int row) { return ModelText(1, row, kScreenColumns); }

const Cell& ModelCell(int column, int row) { return console.cells[row - 1][column - 1]; }

bool ModelScreenBlank() {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = ModelCell(column, row);
      if (cell.character != ' ' || !(cell.colors == console.normal)) return false;
    }
  return true;
}

std::string DescribeTotals(const Totals& t) {
  return "lines " + std::to_string(t.linesRead) + ", cost " + std::to_string(t.totalCost) + ", units " +
         std::to_string(t.totalUnits) + ", seconds " + std::to_string(t.totalSeconds) + ", zonal " +
         std::to_string(t.zonalUnits) + ", A " + std::to_string(t.interzonalAUnits) + ", B " +
         std::to_string(t.interzonalBUnits) + ", normal " + std::to_string(t.normalCalls) + ", double " +
         std::to_string(t.doubleDurationCalls);
}

std::string ConnectionLine(std::string_view date, std::string_view time) {
  return std::string(time) + "  " + std::string(date) + "  Connected With CONNECT 2400/ARQ";
}

// Time, date and their double spaces fill 20 columns and the label 18 more, so the number starts
// at column 39.
std::string NumberLine(std::string_view number) { return "10:00:00  10/03/92  Number dialed   : " + std::string(number); }

std::string EndLine(std::string_view duration, std::string_view date) {
  return "10:06:01  " + std::string(date) + "  Elapsed Online " + std::string(duration);
}

std::string OtherLine(std::string_view text) { return "10:00:00  10/03/92  " + std::string(text); }

std::string CrLfLines(const std::vector<std::string>& lines) { return JoinedLines(lines, {"\r\n"}); }

std::string JoinedLines(const std::vector<std::string>& lines, const std::vector<std::string>& lineEnds) {
  std::string text;
  // The line ends are taken cyclically: with three of them, the fourth line gets the first again.
  // `lineEnds` must not be empty when there are lines.
  for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + lineEnds[i % lineEnds.size()];
  return text;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zentik-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` then holds the real directory name.
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
}

TempDir::~TempDir() {
  // Leaves the directory before deleting it, so that the process is not left in a removed one.
  if (!previousDirectory_.empty()) std::filesystem::current_path(previousDirectory_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::FilePath(std::string_view name) const { return path_ + "/" + std::string(name); }

void TempDir::WriteFile(std::string_view name, std::string_view bytes) const {
  std::ofstream out(FilePath(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::MakeDirectory(std::string_view name) const {
  std::filesystem::create_directories(FilePath(name));
}

void TempDir::Enter() {
  // Only the first call records where to return; a second would otherwise record the temporary
  // directory itself.
  if (previousDirectory_.empty()) previousDirectory_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

void UseListSettings(std::string_view startDate, std::string_view endDate) {
  // Starts from default values, so nothing set by an earlier test carries over.
  settings = Settings{};
  settings.logPath.Assign("C:QMODEM.LOG");
  settings.unitPrice = 1.5;
  settings.vatRate = 18.6;
  settings.startDate = PeriodDayOf(startDate);
  settings.endDate = PeriodDayOf(endDate);
  zoneTable = ZoneTable{};
  zoneTable.entries[0].Assign("03");
  zoneTable.entries[1].Assign("015");
}

std::string WrittenText(int fd) {
  std::string text(static_cast<std::size_t>(lseek(fd, 0, SEEK_CUR)), '\0');
  // pread leaves the offset alone, so later writes to `fd` continue where they were. The
  // descriptor must be seekable.
  EXPECT_EQ(pread(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  return text;
}

std::vector<std::string> LinesEndedByLineFeeds(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    EXPECT_NE(end, std::string::npos) << "every line ends with a line feed";
    // An unfinished last line is reported as a failure and left out of the result.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

namespace {

// What the outputs of the tests write into, as the driver's do.
Writer testOutput;
constinit MonthSums testMonthSums;
constinit NumberSums testNumberSums;
constinit PageCalls testPageCalls;
constinit NumberNames testNames;

}  // namespace

void ScanForTotals() {
  StartWriter(testOutput, 1);
  OutputRun run{OutputChoice{}, testOutput, testMonthSums, testNumberSums, testPageCalls, testNames};
  ScanLog(run);
}

void WriteOutputOf(OutputKind kind, OutputForm form, int fd) {
  StartWriter(testOutput, fd);
  OutputChoice choice;
  choice.kind = kind;
  choice.form = form;
  OutputRun run{choice, testOutput, testMonthSums, testNumberSums, testPageCalls, testNames};
  ScanLog(run);
  // Not reached when the scan throws; what the writer holds then stays there for
  // `FlushTestOutput`.
  EndOutput(run);
}

void FlushTestOutput() { Flush(testOutput); }

NumberNames& TestNumberNames() { return testNames; }

// Helpers shared by the unit tests: the model screen read back as text, running a phase
// until it stops, temporary directories with small fixture files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bill/totals.h"
#include "outputs/output_table.h"
#include "console/console.h"
#include "support/console_test_hooks.h"
#include "run/report.h"
#include "run/run_end.h"

// How the tests write the screen's "…" among CP437 bytes: as its UTF-8, which no CP437
// text of theirs holds.
inline constexpr std::string_view kEllipsisInText = "\u2026";

// Characters of the model screen from (column, row), `length` cells, as CP437 bytes (the
// "…" as kEllipsisInText).
std::string ModelText(int column, int row, int length);
// The whole 80 cells of a row.
std::string ModelRow(int row);
// The cell at (column, row).
const Cell& ModelCell(int column, int row);
// True when every cell of the screen is a blank in the normal colours.
bool ModelScreenBlank();

// The nine counters, named, in one line: what a failed comparison of totals shows.
std::string DescribeTotals(const Totals& totals);

// ---- Lines of a Qmodem log: marker in columns 21-34, number from 39, duration 36-43 ----

std::string ConnectionLine(std::string_view date, std::string_view time = "10:00:00");
std::string NumberLine(std::string_view number);
std::string EndLine(std::string_view duration, std::string_view date = "10/03/92");
std::string OtherLine(std::string_view text);

// Lines joined with CR LF after each, as DOS text files are written; or with the line
// ends given, taken in turn (a Linux file: {"\n"}; a mixed one: {"\r\n", "\n", "\r"}).
std::string CrLfLines(const std::vector<std::string>& lines);
std::string JoinedLines(const std::vector<std::string>& lines, const std::vector<std::string>& lineEnds);

// A fatal message's line as CP437 bytes, its "…" as kEllipsisInText.
std::string MessageText(const MessageLine& line);

// The settings of the list and breakdown tests: log C:QMODEM.LOG, unit price 1.5, VAT
// 18.6 %, the period from `startDate` to `endDate`, zones 03 and 015.
void UseListSettings(std::string_view startDate, std::string_view endDate);

// The scan of the open log as the run of the screen does it: the totals, and nothing
// written.
void ScanForTotals();

// The scan of the open log as the run of the output `kind` (in `form`) does it, then what
// that output writes at the end, through a writer on `fd`.
void WriteOutputOf(OutputKind kind, OutputForm form, int fd);

// Writes out what that writer still holds: what a run that stopped leaves for its last
// writes.
void FlushTestOutput();

// The names those runs show (none until a test reads some into them).
struct NumberNames;
NumberNames& TestNumberNames();

// Everything written to `fd` (a memory file of a test) up to its current offset.
std::string WrittenText(int fd);

// The lines of `text`, each of which must end with a line feed (a failure otherwise).
std::vector<std::string> LinesEndedByLineFeeds(const std::string& text);

// How a piece of code ended: returned normally, or stopped the run with a status and,
// for a fatal stop, its message lines (CP437).
struct RunOutcome {
  bool stopped = false;
  int status = 0;
  std::vector<std::string> lines;
};

template <typename Function>
RunOutcome RunUntilStop(Function function) {
  try {
    function();
    return {};
  } catch (const RunEnded& end) {
    RunOutcome outcome{true, end.status, {}};
    for (std::size_t i = 0; i < end.lineCount; ++i) outcome.lines.push_back(MessageText(end.lines[i]));
    return outcome;
  }
}

// A fresh directory under the system's temporary directory, removed with its files on
// destruction. `Enter` makes it the current directory until destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string FilePath(std::string_view name) const;
  void WriteFile(std::string_view name, std::string_view bytes) const;
  void MakeDirectory(std::string_view name) const;
  void Enter();

 private:
  std::string path_;
  std::string previousDirectory_;
};

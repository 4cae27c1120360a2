// The log scan with charging, the list of calls (--csv), then a table (--par-mois or
// --par-numero) and the results on arbitrary log bytes, behind a fixed valid
// configuration. The first byte chooses the log's date format, the range, the breakdown
// and its form; a fatal stop is a normal outcome. Every list and breakdown must hold no
// control character but its line feeds, and, when the scan ran to its end, the costs of
// the list's rows must add up to the cost of its totals row, which is the scan's, and
// the rows of a breakdown's CSV to its totals row, which is the list's.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bill/log_scanner.h"
#include "bill/totals.h"
#include "outputs/chosen_output.h"
#include "outputs/results_display.h"
#include "config/settings.h"
#include "fuzz_support.h"
#include "run/report.h"
#include "run/run_end.h"

namespace {

// The log named by its whole path in the private directory, after a drive letter as a
// DOS path is written: "C:/tmp/zentik-fuzz-XXXXXX/QMODEM.LOG" fits its 40 characters.
void SetFixedConfiguration(std::uint8_t choice) {
  settings = Settings{};
  const std::string logPath = "C:" + FuzzDirectory() + "/QMODEM.LOG";
  settings.logPath.Assign(logPath);
  if (settings.logPath.Length() != logPath.size()) std::abort();
  settings.prefix.Assign("02");
  settings.unitPrice = (choice & 2) ? 0.73 : 4.5;
  settings.vatRate = 18.6;
  settings.usDateFormat = (choice & 1) != 0;
  settings.startDate = PeriodDayOf((choice & 4) ? "01/01/00" : "01/01/81");
  settings.endDate = PeriodDayOf((choice & 4) ? "31/12/80" : "31/12/99");
  zoneTable = ZoneTable{};
  zoneTable.entries[0].Assign("03");
  zoneTable.entries[1].Assign("015");
  zoneTable.entries[2].Assign("016");
}

// What the list wrote, read back from its memory file.
std::string ListWritten(int fd) {
  std::string text(static_cast<std::size_t>(lseek(fd, 0, SEEK_CUR)), '\0');
  if (pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) std::abort();
  return text;
}

// The checks of the list: only line feeds among the control characters; and after the
// whole list, the totals row last, whose cost is the scan's and the sum of the rows'.
void CheckList(const std::string& list, bool listEnded) {
  for (unsigned char byte : list)
    if ((byte < 32 && byte != '\n') || byte == 127) std::abort();
  if (!listEnded) return;
  std::int64_t sum = 0;
  std::string_view rest = list;
  rest.remove_prefix(rest.find('\n') + 1);  // the header
  std::string_view totalsRow;
  while (!rest.empty()) {
    std::string_view row = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(row.size() + 1);
    if (rest.empty()) {
      totalsRow = row;
    } else {
      sum += std::atoll(std::string(row.substr(row.rfind(';') + 1)).c_str());
    }
  }
  if (totalsRow.substr(0, 6) != "total;") std::abort();
  // The cost is the totals row's ninth figure, before the amount with VAT.
  std::string_view figures = totalsRow.substr(0, totalsRow.rfind(';'));
  std::int64_t cost = std::atoll(std::string(figures.substr(figures.rfind(';') + 1)).c_str());
  if (cost != totals.totalCost || sum != totals.totalCost) std::abort();
}

// The lines of `text`, each ended by a line feed.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) std::abort();
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The ten fields of a breakdown's CSV line; any other count is a fault.
std::vector<std::string_view> FieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t end; (end = line.find(';')) != std::string_view::npos; line.remove_prefix(end + 1))
    fields.push_back(line.substr(0, end));
  fields.push_back(line);
  if (fields.size() != 10) std::abort();
  return fields;
}

std::int64_t NumberOf(std::string_view field) { return std::atoll(std::string(field).c_str()); }

// The checks of a breakdown: only line feeds among the control characters; once it is
// written whole, as CSV, the header, rows whose figures add up to the totals row's (all but the
// amount with VAT, which each row rounds on its own), and that totals row the list's.
void CheckBreakdown(const std::string& written, bool csv, bool ended, const std::string& list) {
  for (unsigned char byte : written)
    if ((byte < 32 && byte != '\n') || byte == 127) std::abort();
  if (!csv || !ended) return;
  const std::vector<std::string_view> lines = LinesOf(written);
  if (lines.size() < 2 || lines.back() != LinesOf(list).back()) std::abort();
  const std::vector<std::string_view> totalsRow = FieldsOf(lines.back());
  for (std::size_t field = 1; field < 9; ++field) {
    std::int64_t sum = 0;
    for (std::size_t row = 1; row + 1 < lines.size(); ++row) sum += NumberOf(FieldsOf(lines[row])[field]);
    if (sum != NumberOf(totalsRow[field])) std::abort();
  }
}

Writer output;
constinit MonthSums monthSums;
constinit NumberSums numberSums;
constinit PageCalls pageCalls;

// The scan of the log and what the output `kind` writes of it, on `fd`; false when the
// run stopped, what the writer held then written out as the last writes do.
bool WriteOutputOf(OutputKind kind, OutputForm form, int fd) {
  StartWriter(output, fd);
  OutputChoice choice;
  choice.kind = kind;
  choice.form = form;
  OutputRun run{choice, output, monthSums, numberSums, pageCalls};
  bool ended = false;
  try {
    OpenLog();
    ScanLog(run);
    EndOutput(run);
    ended = true;
  } catch (const RunEnded&) {
    try {
      Flush(output);
    } catch (const RunEnded&) {
    }
  }
  ClearReport();
  CloseLog();
  return ended;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PrepareFuzzDirectory();
  std::uint8_t choice = size > 0 ? data[0] : 0;
  if (size > 0) {
    ++data;
    --size;
  }
  SetFixedConfiguration(choice);
  WriteFuzzFile("QMODEM.LOG", data, size);
  const int listFd = memfd_create("call-list", MFD_CLOEXEC);
  if (listFd < 0) std::abort();
  const int breakdownFd = memfd_create("breakdown", MFD_CLOEXEC);
  if (breakdownFd < 0) std::abort();
  const bool breakdownCsv = (choice & 16) == 0;
  const bool listEnded = WriteOutputOf(OutputKind::CallList, OutputForm::Csv, listFd);
  const std::string list = ListWritten(listFd);
  CheckList(list, listEnded);
  const OutputKind table = (choice & 8) ? OutputKind::NumberTable : OutputKind::MonthTable;
  const bool breakdownEnded = WriteOutputOf(table, breakdownCsv ? OutputForm::Csv : OutputForm::Text, breakdownFd);
  CheckBreakdown(ListWritten(breakdownFd), breakdownCsv, breakdownEnded && listEnded, list);
  if (breakdownEnded) {
    try {
      ShowResults();
    } catch (const RunEnded&) {
    }
  }
  close(listFd);
  close(breakdownFd);
  ClearReport();
  return 0;
}

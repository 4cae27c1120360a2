// The log scan with charging, the list of calls (--csv), then a table (--par-mois or
// --par-numero) and the results on arbitrary log bytes, behind a fixed valid
// configuration. The first byte chooses the log's date format, the range, the breakdown
// and its form; a fatal stop is a normal outcome. Every list and breakdown must hold no
// control character but its line feeds; every CSV line must split into its header's
// fields at the ";" outside RFC 4180 quotes, no field read back beginning with what
// starts a spreadsheet's formula, the number always in quotes. When the scan ran to its
// end, the costs of the list's rows must add up to the scan's cost, and the rows of a
// breakdown's CSV to its totals row, which holds the scan's figures.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// One field of a CSV line: as written, and as a reader takes it, its quotes taken off.
struct CsvField {
  std::string_view written;
  std::string value;
  bool quoted = false;
};

// The fields of a CSV line, split at the ";" outside double quotes. A quoted field must
// end at its closing quote, each quote within it doubled; an unquoted one must hold no
// quote; anything else is a fault. No field may read back as a formula.
std::vector<CsvField> CsvFieldsOf(std::string_view line) {
  std::vector<CsvField> fields;
  std::size_t at = 0;
  for (;;) {
    CsvField field;
    const std::size_t start = at;
    if (at < line.size() && line[at] == '"') {
      field.quoted = true;
      for (++at;; ++at) {
        if (at >= line.size()) std::abort();  // never closed
        if (line[at] != '"') {
          field.value += line[at];
        } else if (at + 1 < line.size() && line[at + 1] == '"') {
          field.value += '"';
          ++at;
        } else {
          break;
        }
      }
      ++at;  // the closing quote
      if (at < line.size() && line[at] != ';') std::abort();
    } else {
      at = std::min(line.find(';', at), line.size());
      field.value = std::string(line.substr(start, at - start));
      if (field.value.find('"') != std::string::npos) std::abort();
    }
    field.written = line.substr(start, at - start);
    const char first = field.value.empty() ? '\0' : field.value.front();
    if (first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r') std::abort();
    fields.push_back(std::move(field));
    if (at == line.size()) return fields;
    ++at;  // the ";"
  }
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

std::int64_t NumberOf(std::string_view field) { return std::atoll(std::string(field).c_str()); }

// The checks of the list: only line feeds among the control characters; every line the
// header's ten fields, the number in quotes and digits only, no name (the fuzzer gives no
// file of names); and after the whole list, rows whose costs add up to the scan's, and
// nothing else.
void CheckList(const std::string& list, bool listEnded) {
  for (unsigned char byte : list)
    if ((byte < 32 && byte != '\n') || byte == 127) std::abort();
  // A stopped run leaves whole rows: its writer holds no half of one.
  const std::vector<std::string_view> lines = LinesOf(list);
  if (lines.empty()) return;  // a stop before the header was written out
  if (lines.front() != "date;heure;numéro;durée;secondes;période;zone;unités;coût;nom") std::abort();
  std::int64_t sum = 0;
  for (std::size_t row = 1; row < lines.size(); ++row) {
    const std::vector<CsvField> fields = CsvFieldsOf(lines[row]);
    if (fields.size() != 10 || !fields[9].value.empty()) std::abort();
    if (!fields[2].quoted || fields[2].value.find_first_not_of("0123456789") != std::string::npos) std::abort();
    if (fields[8].quoted || fields[8].value.empty() ||
        fields[8].value.find_first_not_of("0123456789") != std::string::npos)
      std::abort();
    sum += NumberOf(fields[8].value);
  }
  if (listEnded && sum != totals.totalCost) std::abort();
}

// The checks of a breakdown: only line feeds among the control characters; once it is
// written whole, as CSV, the header, rows of ten fields (eleven by number, the last an
// empty name) whose figures add up to the totals row's (all but the amount with VAT,
// which each row rounds on its own), the numbers' labels in quotes, and that totals row
// the scan's figures.
void CheckBreakdown(const std::string& written, bool csv, bool ended, bool byNumber) {
  for (unsigned char byte : written)
    if ((byte < 32 && byte != '\n') || byte == 127) std::abort();
  if (!csv || !ended) return;
  const std::vector<std::string_view> lines = LinesOf(written);
  if (lines.size() < 2) std::abort();
  std::vector<std::vector<CsvField>> rows;
  for (std::string_view line : lines) {
    rows.push_back(CsvFieldsOf(line));
    if (rows.back().size() != (byNumber ? 11u : 10u)) std::abort();
    if (byNumber && rows.size() > 1 && !rows.back()[10].value.empty()) std::abort();
    if (rows.size() > 1 && rows.back()[0].quoted != byNumber) std::abort();
  }
  const std::vector<CsvField>& totalsRow = rows.back();
  if (totalsRow[0].value != "total") std::abort();
  const std::array<std::int64_t, 9> figures = BillFigures(totals);
  for (std::size_t field = 1; field < 10; ++field) {
    if (NumberOf(totalsRow[field].value) != figures[field - 1]) std::abort();
    if (field == 9) break;
    std::int64_t sum = 0;
    for (std::size_t row = 1; row + 1 < rows.size(); ++row) sum += NumberOf(rows[row][field].value);
    if (sum != NumberOf(totalsRow[field].value)) std::abort();
  }
}

Writer output;
constinit MonthSums monthSums;
constinit NumberSums numberSums;
constinit PageCalls pageCalls;
constinit NumberNames numberNames;

// The scan of the log and what the output `kind` writes of it, on `fd`; false when the
// run stopped, what the writer held then written out as the last writes do.
bool WriteOutputOf(OutputKind kind, OutputForm form, int fd) {
  StartWriter(output, fd);
  OutputChoice choice;
  choice.kind = kind;
  choice.form = form;
  OutputRun run{choice, output, monthSums, numberSums, pageCalls, numberNames};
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
  CheckBreakdown(ListWritten(breakdownFd), breakdownCsv, breakdownEnded, table == OutputKind::NumberTable);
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

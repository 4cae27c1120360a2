// The log scan with charging, the list of calls (--csv) and the results on arbitrary log
// bytes, behind a fixed valid configuration. The first byte chooses the log's date format
// and the range; a fatal stop is a normal outcome. Every list must hold no control
// character but its line feeds, and, when the scan ran to its end, the costs of its rows
// must add up to the cost of its totals row, which is the scan's.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/call_list.h"
#include "analysis/log_scanner.h"
#include "analysis/results_display.h"
#include "analysis/totals.h"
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
  settings.startDate.Assign((choice & 4) ? "01/01/00" : "01/01/81");
  settings.endDate.Assign((choice & 4) ? "31/12/80" : "31/12/99");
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
  callList = CallList{};
  const int listFd = memfd_create("call-list", MFD_CLOEXEC);
  if (listFd < 0) std::abort();
  bool listEnded = false;
  try {
    OpenLog();
    StartCallList(listFd);
    ScanLog();
    ListTotals();
    listEnded = true;
    ShowResults();
  } catch (const RunEnded&) {
    try {
      FlushCallList();
    } catch (const RunEnded&) {
    }
    ClearReport();
  }
  CheckList(ListWritten(listFd), listEnded);
  close(listFd);
  callList = CallList{};
  CloseLog();
  return 0;
}

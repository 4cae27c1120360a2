// The log scan with charging and the results on arbitrary log bytes, behind a fixed
// valid configuration. The first byte chooses the log's date format and the range; a
// fatal stop is a normal outcome.
#include <cstddef>
#include <cstdint>

#include "analysis/log_scanner.h"
#include "analysis/results_display.h"
#include "text/run_end.h"
#include "config/settings.h"
#include "fuzz_support.h"

namespace {

void SetFixedConfiguration(std::uint8_t choice) {
  settings = Settings{};
  settings.logPath.Assign("C:QMODEM.LOG");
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
  try {
    OpenLog();
    ScanLog();
    ShowResults();
  } catch (const RunEnded&) {
    ClearReport();
  }
  CloseLog();
  return 0;
}

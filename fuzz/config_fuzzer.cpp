// The configuration reader and its summary on arbitrary zentik.cfg bytes. The first
// byte chooses the command line ("/A" or none); a fatal stop is a normal outcome. The file
// is named by its whole path, as --config names one, so the current directory (where
// libFuzzer keeps its corpus and findings) is never changed.
#include <cstddef>
#include <cstdint>

#include "config/config_display.h"
#include "config/config_reader.h"
#include "fuzz_support.h"
#include "run/report.h"
#include "run/run_end.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PrepareFuzzDirectory();
  bool analyseToday = size > 0 && (data[0] & 1) != 0;
  if (size > 0) {
    ++data;
    --size;
  }
  WriteFuzzFile("zentik.cfg", data, size);
  configRequest = ConfigRequest{};
  configRequest.today = analyseToday;
  configRequest.configPath.Assign(FuzzDirectory() + "/zentik.cfg");
  try {
    OpenConfig();
    ReadConfig();
    ShowConfig();
  } catch (const RunEnded&) {
  }
  ClearReport();
  CloseConfig();
  return 0;
}

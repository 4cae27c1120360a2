// The configuration reader and its summary on arbitrary zentik.cfg bytes. The first
// byte chooses the command line ("/A" or none); a fatal stop is a normal outcome.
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
  configRequest.today = analyseToday;
  // zentik.cfg is looked for in the current directory.
  EnterFuzzDirectory();
  try {
    OpenConfig();
    ReadConfig();
    ShowConfig();
  } catch (const RunEnded&) {
    ClearReport();
  }
  CloseConfig();
  LeaveFuzzDirectory();
  return 0;
}

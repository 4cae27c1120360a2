#include "support/console_test_hooks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/console_internal.h"

ConsolePauses consolePauses;

namespace {

// The writer of the console on the model alone: never written to, since no terminal is
// taken and no screen goes out as text.
Writer modelOnlyWriter;

}  // namespace

void SleepMs(std::uint16_t milliseconds) {
  ++consolePauses.count;
  consolePauses.milliseconds += milliseconds;
}

void InitConsoleModelOnly() {
  ShutdownConsole();
  // A test that showed the screen as text leaves the console writing through its own
  // writer, perhaps on a closed descriptor: back to the model alone.
  ShowConsoleOn(ScreenWay::Terminal, modelOnlyWriter);
  ResetConsoleModel();
  consolePauses = ConsolePauses{};
}

void SetModelKeys(std::string_view keys) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    std::perror("SetModelKeys: pipe");
    std::abort();
  }
  // A pipe holds 64 KiB before a write would wait: far more than any test types.
  if (write(ends[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
  // With this end closed, whoever reads descriptor 0 meets end of file after the last key instead
  // of waiting for more.
  close(ends[1]);
  if (dup2(ends[0], 0) < 0) std::abort();
  close(ends[0]);
}

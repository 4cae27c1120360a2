// The moment just before a wait without a time limit, widened for the end-to-end tests:
// the program lingers there, in clock_nanosleep, with its caught signals blocked as they
// are everywhere but inside a wait. A signal sent while it lingers must still end the run
// once the wait begins. Linked into the test build zentik_widened_wait only, in place of
// src/system/wait_window.cpp.
#include <time.h>

#include <cerrno>

#include "system/wait_window.h"

namespace {
constexpr long kLingerMs = 300;
}  // namespace

void BeforeIndefiniteWait() {
  timespec linger{kLingerMs / 1000, (kLingerMs % 1000) * 1000000L};
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &linger, &linger) == EINTR) {
  }
}

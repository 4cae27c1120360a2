// The moment just before a wait without a time limit, widened for the end-to-end tests:
// linked into the test build zentik_widened_wait only, with every call of ppoll sent here
// first (-Wl,--wrap=ppoll). A ppoll that waits for input without a time limit (the
// keyboard, a FIFO) lingers before it waits, in clock_nanosleep, with the program's caught
// signals blocked as they are everywhere but inside a wait. A signal sent while it
// lingers must still end the run once the wait begins.
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cerrno>

extern "C" int __real_ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask);

namespace {
constexpr long kLingerMs = 300;
}  // namespace

extern "C" int __wrap_ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  if (timeout == nullptr && count == 1 && (fds[0].events & POLLIN) != 0) {
    timespec linger{kLingerMs / 1000, (kLingerMs % 1000) * 1000000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &linger, &linger) == EINTR) {
    }
  }
  return __real_ppoll(fds, count, timeout, mask);
}

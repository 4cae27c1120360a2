#include "system/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "system/run_end.h"
#include "system/signals.h"

namespace {
constexpr int kInputFd = 0;
}  // namespace

int ReadInputByte(int waitMs) {
  for (;;) {
    Wake wake = WaitFor(kInputFd, POLLIN, waitMs);
    if (wake == Wake::Signal) return kSignalCame;
    if (wake == Wake::TimedOut) return kNoByte;
    unsigned char byte = 0;
    ssize_t count = read(kInputFd, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;  // taken by another reader
    if (count == 0 || errno == EIO) {
      ActOnSignals();
      return kEndOfInput;
    }
    StopOnSystemFailure("lecture de", "l'entrée standard", errno);
  }
}

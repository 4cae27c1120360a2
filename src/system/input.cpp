#include "system/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "system/blocking_guard.h"

namespace {
constexpr int kInputFd = 0;
}  // namespace

InputRead ReadInputByte(int waitMs) {
  for (;;) {
    const Wake wake = WaitFor(kInputFd, POLLIN, waitMs);
    if (IsSignal(wake)) return {InputEnd::Signalled, 0, wake, 0};
    if (wake == Wake::TimedOut) return {InputEnd::NoByte, 0, wake, 0};
    if (wake == Wake::Failed) return {InputEnd::Failed, 0, wake, errno};
    unsigned char byte = 0;
    ArmBlockingGuard();  // another reader may take the byte first
    const ssize_t count = read(kInputFd, &byte, 1);
    const int error = errno;
    DisarmBlockingGuard();
    if (count == 1) return {InputEnd::Byte, byte, Wake::Ready, 0};
    if (count == 0 || error == EIO) return {InputEnd::EndOfInput, 0, Wake::Ready, 0};
    if (error != EINTR && error != EAGAIN && error != EWOULDBLOCK) return {InputEnd::Failed, 0, Wake::Ready, error};
    // Taken by another reader, or cut short by the guard: wait again.
  }
}

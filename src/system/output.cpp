// One write() at a time, each after a wait for the output beside the signals, and each
// on an output that is no regular file under the blocking guard.
#include "system/output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/blocking_guard.h"
#include "system/clock.h"

namespace {

// A regular file never waits for a reader: its writes need no guard.
bool MayBlock(int fd) {
  struct stat status;
  return fstat(fd, &status) != 0 || !S_ISREG(status.st_mode);
}

int MillisecondsUntil(std::int64_t deadline) {
  if (deadline == kNoDeadline) return -1;
  std::int64_t left = deadline - SteadyMilliseconds();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

WriteOutcome WriteAll(int fd, std::string_view& bytes, std::int64_t deadline) {
  const bool guarded = MayBlock(fd);
  while (!bytes.empty()) {
    const Wake wake = WaitFor(fd, POLLOUT, MillisecondsUntil(deadline));
    if (IsSignal(wake)) return {WriteEnd::Signalled, wake, 0};
    if (wake == Wake::TimedOut) return {WriteEnd::TimedOut, wake, 0};
    if (wake == Wake::Failed) return {WriteEnd::Failed, wake, errno};
    if (guarded) ArmBlockingGuard();
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    const int error = errno;
    if (guarded) DisarmBlockingGuard();
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      return {WriteEnd::Failed, Wake::Ready, EIO};
    } else if (error != EINTR && error != EAGAIN && error != EWOULDBLOCK) {
      return {WriteEnd::Failed, Wake::Ready, error};
    }
    // Cut short by the guard, or taken by another writer first: wait again.
  }
  return {};
}

bool FillClosedStandardDescriptors() {
  const bool outputOpen = fcntl(1, F_GETFD) >= 0;
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) < 0) open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  return outputOpen;
}

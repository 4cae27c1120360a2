// One write() at a time, on an output that is no regular file under the blocking guard.
#include "system/descriptor_write.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/blocking_guard.h"

namespace {

// A regular file never waits for a reader: its writes need no guard.
bool MayBlock(int fd) {
  struct stat status;
  return fstat(fd, &status) != 0 || !S_ISREG(status.st_mode);
}

}  // namespace

WriteOutcome WriteSome(int fd, std::string_view bytes) {
  const bool guarded = MayBlock(fd);
  if (guarded) ArmBlockingGuard();
  const ssize_t written = write(fd, bytes.data(), bytes.size());
  const int error = errno;
  if (guarded) DisarmBlockingGuard();
  if (written > 0) return {static_cast<std::size_t>(written), 0};
  if (written == 0) return {0, EIO};
  // Cut short by the guard, or the room taken by another writer first: no failure.
  if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK) return {0, 0};
  return {0, error};
}

bool IsPipe(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
}

std::size_t WholePipeWrite(int fd) {
  int held = 0;
  const int size = fcntl(fd, F_GETPIPE_SZ);
  if (size <= 0 || ioctl(fd, FIONREAD, &held) != 0 || held != 0) return kAtomicPipeWrite;
  return static_cast<std::size_t>(size);
}

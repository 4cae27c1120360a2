/*
 * Both loops drop from the front of the view whatever a write took, until nothing is left; the
 * first checks for signals after each incomplete attempt, the second polls before each write.
 */
#include "text/write_out.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "text/run_end.h"

int WriteOut(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written == static_cast<ssize_t>(bytes.size())) return 0;
    if (written > 0) {
      // Part was taken: a signal came, or the output is slow. Act on what arrived.
      bytes.remove_prefix(static_cast<std::size_t>(written));
      EndRunIfSignalled();
      continue;
    }
    if (written < 0 && errno == EINTR) {
      EndRunIfSignalled();
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd output{fd, POLLOUT, 0};
      // An error or hang-up wakes poll too; revents goes unread because the retried write meets
      // the failure itself.
      if (poll(&output, 1, -1) < 0 && errno != EINTR) return errno;
      EndRunIfSignalled();
      continue;
    }
    // A write of zero sets no errno, hence EIO.
    return written < 0 ? errno : EIO;
  }
  return 0;
}

bool WriteOutBeforeExit(int fd, std::string_view bytes, int waitMs) {
  while (!bytes.empty()) {
    pollfd output{fd, POLLOUT, 0};
    // The limit restarts with each pass: 100 bytes taken 40 at a time get three waits.
    int ready = poll(&output, 1, waitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (output.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      return false;
    }
  }
  return true;
}

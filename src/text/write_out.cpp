#include "text/write_out.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

int WriteOut(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd output{fd, POLLOUT, 0};
      if (poll(&output, 1, -1) < 0 && errno != EINTR) return errno;
      continue;
    }
    return written < 0 ? errno : EIO;
  }
  return 0;
}

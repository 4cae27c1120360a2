// The run's outputs: each written without ever blocking inside write(), the waits for a
// slow output done by the one wait of the program.
#include "system/output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "system/report.h"
#include "system/run_end.h"
#include "system/signals.h"

namespace {

// How the run writes to one standard descriptor.
struct Output {
  int fd = -1;          // the descriptor written: the run's own description, or the standard one
  bool socket = false;  // written with send(MSG_DONTWAIT) instead
};
Output outputs[3];  // [1] standard output, [2] standard error

// The description of `standardFd` opened again without blocking, when it is a pipe, a
// FIFO or a terminal; -1 when it is a regular file or cannot be opened again.
int OwnDescription(int standardFd) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", standardFd);
  return open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

Output OutputOf(int standardFd) {
  Output output;
  output.fd = standardFd;
  struct stat status;
  if (fstat(standardFd, &status) != 0 || S_ISREG(status.st_mode)) return output;
  if (S_ISSOCK(status.st_mode)) {
    output.socket = true;
    return output;
  }
  int own = OwnDescription(standardFd);
  if (own >= 0) output.fd = own;
  return output;
}

Output OutputFor(int fd) {
  if ((fd == 1 || fd == 2) && outputs[fd].fd >= 0) return outputs[fd];
  return Output{fd, false};
}

ssize_t WriteSome(const Output& output, std::string_view bytes) {
  if (output.socket) return send(output.fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  return write(output.fd, bytes.data(), bytes.size());
}

bool OutputNotReady() { return errno == EAGAIN || errno == EWOULDBLOCK; }

}  // namespace

void OpenOutputs() {
  bool outputClosed = fcntl(1, F_GETFD) < 0;
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) < 0) open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  if (outputClosed) StopOnWriteFailure(1, EBADF);
  outputs[1] = OutputOf(1);
  outputs[2] = OutputOf(2);
}

void ReportWriteFailure(int fd, int errorNumber) {
  ReportFailure("écriture sur", fd == 2 ? "la sortie d'erreur" : "la sortie standard", errorNumber);
}

void StopOnWriteFailure(int fd, int errorNumber) {
  ActOnSignals();
  ReportWriteFailure(fd, errorNumber);
  EndRun(kStatusSystemFailure);
}

void WriteOutOrStop(int fd, std::string_view bytes) {
  int error = WriteOut(fd, bytes);
  if (error != 0) StopOnWriteFailure(fd, error);
}

int WriteOut(int fd, std::string_view bytes) {
  const Output output = OutputFor(fd);
  while (!bytes.empty()) {
    ssize_t written = WriteSome(output, bytes);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && OutputNotReady()) {
      WaitFor(output.fd, POLLOUT, -1);
    } else {
      return written < 0 ? errno : EIO;
    }
  }
  return 0;
}

int WriteOutBeforeExit(int fd, std::string_view bytes, int waitMs) {
  const Output output = OutputFor(fd);
  while (!bytes.empty()) {
    ssize_t written = WriteSome(output, bytes);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (!(written < 0 && OutputNotReady())) {
      return written < 0 ? errno : EIO;
    } else if (WaitBeforeExit(output.fd, POLLOUT, waitMs) != Wake::Ready) {
      return ETIMEDOUT;
    }
  }
  return 0;
}

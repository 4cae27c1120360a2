#include "system/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/c_path.h"

bool OpenInputFile(InputFile& file, std::string_view path) {
  CPath cPath;
  if (!MakeCPath(path, cPath)) {
    errno = path.size() > kPathCapacity ? ENAMETOOLONG : EINVAL;
    return false;
  }
  // Without blocking: opening a FIFO does not wait for its writer; its first read does.
  const int fd = open(cPath.bytes, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    close(fd);
    errno = error;
    return false;
  }
  file.fd = fd;
  file.waitsForData = !S_ISREG(status.st_mode);
  return true;
}

// A FIFO's description is the program's own, opened without blocking, so its read cannot
// block: a FIFO whose writer is slow, or not there yet, has no data yet.
BlockRead ReadBlock(const InputFile& file, char* into, std::size_t size) {
  const ssize_t count = read(file.fd, into, size);
  if (count >= 0) return {BlockEnd::Read, static_cast<std::size_t>(count), 0};
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return {BlockEnd::NoData, 0, 0};
  return {BlockEnd::Failed, 0, errno};
}

bool LastModified(const InputFile& file, std::time_t& modified) {
  struct stat status;
  if (fstat(file.fd, &status) != 0) return false;
  modified = status.st_mtime;
  return true;
}

int CloseInputFile(InputFile& file) {
  if (file.fd < 0) return 0;
  const int fd = file.fd;
  file.fd = -1;
  return close(fd) == 0 ? 0 : errno;
}

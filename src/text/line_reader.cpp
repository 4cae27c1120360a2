// The line reader: one read() per buffer, and memchr to find the line ends, so that logs
// of gigabytes go by at the speed of the disk.
#include "text/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/run_end.h"

LineText lineBuffer;

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kCtrlZ = 26;

// Makes sure at least one unread byte is in the buffer unless the file is at its end.
// Returns false at the physical end of the file.
bool FillBuffer(TextFile& file) {
  if (file.position < file.filled) return true;
  if (file.physicalEnd) return false;
  std::size_t size = file.readSize;
  if (size == 0 || size > file.buffer.size()) size = file.buffer.size();
  ssize_t count;
  do {
    count = read(file.fd, file.buffer.data(), size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) StopOnSystemFailure("lecture de", file.name.View(), errno);
  file.position = 0;
  file.filled = static_cast<std::size_t>(count);
  if (count == 0) file.physicalEnd = true;
  return count > 0;
}

// Passes over a line feed that directly follows the carriage return just consumed, even
// when it is the first byte of the next buffer.
void SkipLineFeedAfterReturn(TextFile& file) {
  if (FillBuffer(file) && file.buffer[file.position] == kLineFeed) ++file.position;
}

}  // namespace

bool OpenTextFile(TextFile& file, std::string_view path) {
  if (path.size() > kTextFileNameCapacity || path.find('\0') != std::string_view::npos) return false;
  char cPath[kTextFileNameCapacity + 1];
  std::memcpy(cPath, path.data(), path.size());
  cPath[path.size()] = '\0';

  int fd;
  do {
    fd = open(cPath, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat status;
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    close(fd);
    return false;
  }
  file.fd = fd;
  file.name.Assign(path);
  file.position = 0;
  file.filled = 0;
  file.readSize = file.buffer.size();
  file.physicalEnd = false;
  return true;
}

bool HasMoreData(TextFile& file) {
  return FillBuffer(file) && file.buffer[file.position] != kCtrlZ;
}

void ReadLine(TextFile& file, LineText& line) {
  line.Clear();
  while (FillBuffer(file)) {
    const char* start = file.buffer.data() + file.position;
    std::size_t available = file.filled - file.position;
    const char* lineEnd = static_cast<const char*>(std::memchr(start, kCarriageReturn, available));
    std::size_t scanned = lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - start) : available;
    const char* dataEnd = static_cast<const char*>(std::memchr(start, kCtrlZ, scanned));
    if (dataEnd != nullptr) {
      // The Ctrl-Z stays unread: it ends the data for every later call too.
      std::size_t kept = static_cast<std::size_t>(dataEnd - start);
      if (line.Length() < kLineCapacity) line.Append(std::string_view(start, kept));
      file.position += kept;
      return;
    }
    if (line.Length() < kLineCapacity) line.Append(std::string_view(start, scanned));
    file.position += scanned;
    if (lineEnd != nullptr) {
      ++file.position;
      SkipLineFeedAfterReturn(file);
      return;
    }
  }
}

void CloseTextFile(TextFile& file) {
  if (file.fd < 0) return;
  int fd = file.fd;
  file.fd = -1;
  file.position = 0;
  file.filled = 0;
  file.physicalEnd = true;
  // On Linux the descriptor is released even when close() is interrupted.
  if (close(fd) != 0 && errno != EINTR) StopOnSystemFailure("fermeture de", file.name.View(), errno);
}

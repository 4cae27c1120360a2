// The line reader's out-of-line parts: opening, one read() per block of the buffer's
// size with one search for a Ctrl-Z per block, the copying path for a line that runs
// past its block, and closing.
#include "system/line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/run_end.h"
#include "system/signals.h"

LineText lineBuffer;

namespace {

constexpr char kEndOfData = 26;  // Ctrl-Z

// read() of the next block; a file that is no regular file is waited for first, so that
// no read waits inside the system (a FIFO whose writer is slow, or not there yet).
ssize_t ReadData(TextFile& file, std::size_t size) {
  for (;;) {
    if (file.waitsForData)
      while (WaitFor(file.fd, POLLIN, -1) == Wake::Signal) {
      }
    ssize_t count = read(file.fd, file.buffer.data(), size);
    if (count >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return count;
  }
}

// Moves past the line end at `end`: a line feed alone, or a carriage return and a line
// feed right after it, even when that is the first byte of the next block.
void PassLineEnd(TextFile& file, std::size_t end) {
  bool carriageReturn = file.buffer[end] == kCarriageReturn;
  file.position = end + 1;
  if (carriageReturn && HasMoreData(file) && file.buffer[file.position] == kLineFeed) ++file.position;
}

}  // namespace

bool OpenTextFile(TextFile& file, std::string_view path) {
  CPath cPath;
  if (!MakeCPath(path, cPath)) {
    errno = path.size() > kPathCapacity ? ENAMETOOLONG : EINVAL;
    return false;
  }
  // Without blocking: opening a FIFO does not wait for its writer; its first read does.
  int fd = open(cPath.bytes, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    close(fd);
    errno = error;
    return false;
  }
  file.fd = fd;
  file.name.Assign(path);
  file.position = 0;
  file.filled = 0;
  file.readSize = file.buffer.size();
  file.dataEnded = false;
  file.waitsForData = !S_ISREG(status.st_mode);
  file.nextFeed = 0;
  return true;
}

// A Ctrl-Z ends the data for good: the buffer then ends before it and nothing more is
// read. The signals that came while the last block was looked at are acted on first, so
// that one acts within a block on any file.
bool ReadNextBlock(TextFile& file) {
  if (file.dataEnded) return false;
  ActOnSignals();
  std::size_t size = file.readSize;
  if (size == 0 || size > file.buffer.size()) size = file.buffer.size();
  ssize_t count = ReadData(file, size);
  if (count < 0) StopOnFileFailure("lecture de", file.name.View(), errno);
  file.position = 0;
  file.filled = static_cast<std::size_t>(count);
  if (count == 0) file.dataEnded = true;
  const void* endOfData = std::memchr(file.buffer.data(), kEndOfData, file.filled);
  if (endOfData != nullptr) {
    file.filled = static_cast<std::size_t>(static_cast<const char*>(endOfData) - file.buffer.data());
    file.dataEnded = true;
  }
  FindNextFeed(file);
  return file.filled > 0;
}

void ReadLine(TextFile& file, LineText& line) {
  line.Clear();
  while (HasMoreData(file)) {
    std::size_t end = FindLineEnd(file);
    line.Append(std::string_view(file.buffer.data() + file.position, end - file.position));
    if (end < file.filled) {
      PassLineEnd(file, end);
      return;
    }
    file.position = end;  // the line goes on in the next block
  }
}

void SkipByteOrderMark(TextFile& file) {
  // The first read of a file holds its first three bytes whenever the file has them.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (file.position != 0 || !HasMoreData(file) || file.filled < kByteOrderMark.size()) return;
  if (std::string_view(file.buffer.data(), kByteOrderMark.size()) == kByteOrderMark)
    file.position = kByteOrderMark.size();
}

std::time_t LastModified(const TextFile& file) {
  struct stat status;
  if (fstat(file.fd, &status) != 0) StopOnFileFailure("lecture de la date de", file.name.View(), errno);
  return status.st_mtime;
}

void CloseTextFile(TextFile& file) {
  if (file.fd < 0) return;
  int fd = file.fd;
  file.fd = -1;
  file.position = 0;
  file.filled = 0;
  file.dataEnded = true;
  if (close(fd) != 0) StopOnFileFailure("fermeture de", file.name.View(), errno);
}

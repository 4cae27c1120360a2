// The line reader: one read() per block of the buffer's size, one search for a Ctrl-Z per
// block, and each line end found with memchr from where the line starts. A line is copied
// only into a line the caller gives.
#include "text/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/run_end.h"

LineText lineBuffer;

namespace {

constexpr char kCarriageReturn = 13;  // ends a line
constexpr char kLineFeed = 10;        // part of the line end right after a carriage return
constexpr char kEndOfData = 26;       // Ctrl-Z

// Reads the next block of the file into the buffer, from its start. A Ctrl-Z ends the
// data for good: the buffer then ends before it and nothing more is read. False when
// the data has ended and no byte came.
bool ReadBlock(TextFile& file) {
  if (file.dataEnded) return false;
  std::size_t size = file.readSize;
  if (size == 0 || size > file.buffer.size()) size = file.buffer.size();
  ssize_t count;
  do {
    count = read(file.fd, file.buffer.data(), size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) StopOnSystemFailure("lecture de", file.name.View(), errno);
  file.position = 0;
  file.filled = static_cast<std::size_t>(count);
  if (count == 0) file.dataEnded = true;
  const void* endOfData = std::memchr(file.buffer.data(), kEndOfData, file.filled);
  if (endOfData != nullptr) {
    file.filled = static_cast<std::size_t>(static_cast<const char*>(endOfData) - file.buffer.data());
    file.dataEnded = true;
  }
  return file.filled > 0;
}

// True when an unread byte is in the buffer, reading the next block once it is used up.
bool FillBuffer(TextFile& file) { return file.position < file.filled || ReadBlock(file); }

// The offset of the first carriage return at or after `position`, or `filled` when the
// rest of the buffer holds none.
std::size_t FindLineEnd(const TextFile& file) {
  const char* start = file.buffer.data() + file.position;
  const void* end = std::memchr(start, kCarriageReturn, file.filled - file.position);
  return end == nullptr ? file.filled : static_cast<std::size_t>(static_cast<const char*>(end) - file.buffer.data());
}

// Moves past the carriage return at `end`, and past a line feed right after it, even
// when that is the first byte of the next block.
void PassLineEnd(TextFile& file, std::size_t end) {
  file.position = end + 1;
  if (FillBuffer(file) && file.buffer[file.position] == kLineFeed) ++file.position;
}

}  // namespace

bool OpenTextFile(TextFile& file, std::string_view path) {
  CPath cPath;
  if (!MakeCPath(path, cPath)) return false;
  int fd;
  do {
    fd = open(cPath.bytes, O_RDONLY | O_CLOEXEC | O_NOCTTY);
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
  file.dataEnded = false;
  return true;
}

bool HasMoreData(TextFile& file) { return FillBuffer(file); }

void ReadLine(TextFile& file, LineText& line) {
  line.Clear();
  while (FillBuffer(file)) {
    std::size_t end = FindLineEnd(file);
    line.Append(std::string_view(file.buffer.data() + file.position, end - file.position));
    if (end < file.filled) {
      PassLineEnd(file, end);
      return;
    }
    file.position = end;  // the line goes on in the next block
  }
}

std::string_view ReadLineInPlace(TextFile& file, LineText& spare) {
  if (FillBuffer(file)) {
    std::size_t end = FindLineEnd(file);
    if (end + 1 < file.filled) {
      std::string_view line(file.buffer.data() + file.position, end - file.position);
      file.position = end + 1 + (file.buffer[end + 1] == kLineFeed ? 1 : 0);
      return line.substr(0, kLineCapacity);
    }
  }
  ReadLine(file, spare);
  return spare.View();
}

void CloseTextFile(TextFile& file) {
  if (file.fd < 0) return;
  int fd = file.fd;
  file.fd = -1;
  file.position = 0;
  file.filled = 0;
  file.dataEnded = true;
  // On Linux the descriptor is released even when close() is interrupted.
  if (close(fd) != 0 && errno != EINTR) StopOnSystemFailure("fermeture de", file.name.View(), errno);
}

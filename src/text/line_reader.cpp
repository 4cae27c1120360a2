// The line reader: one read() per block of the buffer's size, one search for a Ctrl-Z per
// block, and the line ends found with memchr: the next carriage return and the next line
// feed are each looked for from where a line starts, once the last one found has been
// passed. A line is copied only into a line the caller gives.
#include "text/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/run_end.h"

LineText lineBuffer;

namespace {

constexpr char kCarriageReturn = 13;  // ends a line, with a line feed right after it
constexpr char kLineFeed = 10;        // ends a line when no carriage return comes before it
constexpr char kEndOfData = 26;       // Ctrl-Z

// The offset of the first `byte` at or after `position`, or `filled` when the rest of the
// buffer holds none.
std::size_t Find(const TextFile& file, char byte) {
  const char* start = file.buffer.data() + file.position;
  const void* found = std::memchr(start, byte, file.filled - file.position);
  return found == nullptr ? file.filled : static_cast<std::size_t>(static_cast<const char*>(found) - file.buffer.data());
}

// Reads the next block of the file into the buffer, from its start. A Ctrl-Z ends the
// data for good: the buffer then ends before it and nothing more is read. False when
// the data has ended and no byte came. The signals that came while the last block was
// looked at, or that cut a read short (a FIFO whose writer stalls), are acted on first,
// so that one acts within a block on any file.
bool ReadBlock(TextFile& file) {
  if (file.dataEnded) return false;
  std::size_t size = file.readSize;
  if (size == 0 || size > file.buffer.size()) size = file.buffer.size();
  ssize_t count;
  do {
    ActOnPendingSignals();
    count = read(file.fd, file.buffer.data(), size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) StopOnFileFailure("lecture de", file.name.View(), errno);
  file.position = 0;
  file.filled = static_cast<std::size_t>(count);
  if (count == 0) file.dataEnded = true;
  const void* endOfData = std::memchr(file.buffer.data(), kEndOfData, file.filled);
  if (endOfData != nullptr) {
    file.filled = static_cast<std::size_t>(static_cast<const char*>(endOfData) - file.buffer.data());
    file.dataEnded = true;
  }
  file.nextReturn = Find(file, kCarriageReturn);
  file.nextFeed = Find(file, kLineFeed);
  return file.filled > 0;
}

// True when an unread byte is in the buffer, reading the next block once it is used up.
bool FillBuffer(TextFile& file) { return file.position < file.filled || ReadBlock(file); }

// The offset of the first line end (a carriage return or a line feed) at or after
// `position`, or `filled` when the rest of the buffer holds none.
std::size_t FindLineEnd(TextFile& file) {
  if (file.nextReturn < file.position) file.nextReturn = Find(file, kCarriageReturn);
  if (file.nextFeed < file.position) file.nextFeed = Find(file, kLineFeed);
  return file.nextReturn < file.nextFeed ? file.nextReturn : file.nextFeed;
}

// Moves past the line end at `end`: a line feed alone, or a carriage return and a line
// feed right after it, even when that is the first byte of the next block.
void PassLineEnd(TextFile& file, std::size_t end) {
  bool carriageReturn = file.buffer[end] == kCarriageReturn;
  file.position = end + 1;
  if (carriageReturn && FillBuffer(file) && file.buffer[file.position] == kLineFeed) ++file.position;
}

}  // namespace

bool OpenTextFile(TextFile& file, std::string_view path) {
  CPath cPath;
  if (!MakeCPath(path, cPath)) return false;
  // Opening a FIFO waits for a writer; a signal that cuts the wait short is acted on.
  int fd;
  do {
    ActOnPendingSignals();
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
  file.nextReturn = 0;
  file.nextFeed = 0;
  return true;
}

void SkipByteOrderMark(TextFile& file) {
  // The first read of a file holds its first three bytes whenever the file has them.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (file.position != 0 || !FillBuffer(file) || file.filled < kByteOrderMark.size()) return;
  if (std::string_view(file.buffer.data(), kByteOrderMark.size()) == kByteOrderMark)
    file.position = kByteOrderMark.size();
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
    // After a carriage return the next byte must be there too, to tell whether a line
    // feed belongs to the line end.
    if (end < file.filled && (file.buffer[end] == kLineFeed || end + 1 < file.filled)) {
      std::string_view line(file.buffer.data() + file.position, end - file.position);
      PassLineEnd(file, end);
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
  if (close(fd) != 0 && errno != EINTR) StopOnFileFailure("fermeture de", file.name.View(), errno);
}

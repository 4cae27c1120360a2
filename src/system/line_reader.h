// Reading a text file line by line, as both the configuration reader and the log scanner
// do, and the one program-wide line buffer they read into.
// A line ends at a carriage return (13), at a line feed (10), or at a carriage return
// and the line feed right after it, which together are one line end: DOS files and Linux
// files read alike. A Ctrl-Z (26) or the physical end of the file ends the data. A line
// keeps its first 80 bytes; the rest of it is skipped. The file is read in large blocks
// into the TextFile's own buffer, and a line is looked at where it lies in it: the next
// line feed is searched once per position in the block and kept, and a carriage return
// only between the line's start and that line feed. That path is inline here; a line that
// runs past the block is copied, out of line.
// May touch: the TextFile given, the line given, and the file through open, fstat, read
// and close. A file that is no regular file (a FIFO, a device) is opened without
// blocking and waited for beside the signals before each read; before each block the
// signals that came are acted on (ActOnSignals), which may end the run. A read or close
// failure ends the run through StopOnFileFailure; nothing else is reported.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <string_view>

#include "system/c_path.h"
#include "text/bounded_string.h"

constexpr std::size_t kLineCapacity = 80;
constexpr std::size_t kTextFileBufferSize = 128 * 1024;

using LineText = BoundedString<kLineCapacity>;

// The program-wide line buffer. The configuration reader and the log scanner read their
// lines into it, one after the other, never at the same time.
extern LineText lineBuffer;

constexpr char kCarriageReturn = 13;  // ends a line, with a line feed right after it
constexpr char kLineFeed = 10;        // ends a line when no carriage return comes before it

// One open text file and its read buffer, held in place (no allocation). Its fields are
// the reader's own; `readSize` (at most the buffer's size) is the size of each read(),
// smaller only in tests.
struct TextFile {
  int fd = -1;
  BoundedString<kPathCapacity> name;  // as opened; named in failure reports
  std::size_t position = 0;           // next unread byte of `buffer`
  std::size_t filled = 0;             // bytes of `buffer` holding data
  std::size_t readSize = kTextFileBufferSize;
  bool dataEnded = false;     // the end of the file or a Ctrl-Z was met: nothing more is read
  bool waitsForData = false;  // no regular file: each read waits for data first
  // The next line feed at or after a position in `buffer` (`filled` when the rest of it
  // holds none); looked for again once it has been passed.
  std::size_t nextFeed = 0;
  std::array<char, kTextFileBufferSize> buffer;
};

// Opens `path` read-only (never creating it) and makes `file` ready to read from its
// first byte. Returns false, errno saying why, when it cannot be opened: missing,
// refused, a directory (EISDIR), a path longer than kPathCapacity (ENAMETOOLONG) or
// holding a NUL byte (EINVAL).
bool OpenTextFile(TextFile& file, std::string_view path);

// The reader's own: reads the next block into the buffer, from its start; false when the
// data has ended and no byte came. Called by the inline paths below.
bool ReadNextBlock(TextFile& file);

// True when at least one more byte of data follows (and so it is not Ctrl-Z).
inline bool HasMoreData(TextFile& file) { return file.position < file.filled || ReadNextBlock(file); }

// Reads the next line into `line` (its first 80 bytes) and moves past its end. With no
// data left, `line` becomes empty; that is no error.
void ReadLine(TextFile& file, LineText& line);

// Keeps in `nextFeed` the offset of the first line feed at or after `position`, or
// `filled` when the rest of the buffer holds none.
inline void FindNextFeed(TextFile& file) {
  const char* data = file.buffer.data();
  const void* feed = std::memchr(data + file.position, kLineFeed, file.filled - file.position);
  file.nextFeed = feed == nullptr ? file.filled : static_cast<std::size_t>(static_cast<const char*>(feed) - data);
}

// The offset of the line end of the line that starts at `position`: the first carriage
// return before the next line feed, else that line feed; `filled` when the rest of the
// buffer holds neither.
inline std::size_t FindLineEnd(TextFile& file) {
  const char* data = file.buffer.data();
  if (file.nextFeed < file.position) FindNextFeed(file);
  const void* carriageReturn = std::memchr(data + file.position, kCarriageReturn, file.nextFeed - file.position);
  return carriageReturn == nullptr ? file.nextFeed
                                   : static_cast<std::size_t>(static_cast<const char*>(carriageReturn) - data);
}

// Reads the next line as ReadLine does, and gives its first 80 bytes where they lie: in
// the file's buffer when the line, its end and the byte after it are there (`spare` is
// then left alone), else in `spare`, into which ReadLine has read it. The view lasts until
// the next read from the file, HasMoreData included.
inline std::string_view ReadLineInPlace(TextFile& file, LineText& spare) {
  if (file.position < file.filled) {
    std::size_t end = FindLineEnd(file);
    // After a carriage return the next byte must be there too, to tell whether a line
    // feed belongs to the line end.
    if (end < file.filled && (file.buffer[end] == kLineFeed || end + 1 < file.filled)) {
      std::string_view line(file.buffer.data() + file.position, end - file.position);
      file.position = end + 1;
      if (file.buffer[end] == kCarriageReturn && file.buffer[file.position] == kLineFeed) ++file.position;
      return line.substr(0, kLineCapacity);
    }
  }
  ReadLine(file, spare);
  return spare.View();
}

// Right after opening: passes over a UTF-8 byte-order mark (the bytes EF BB BF) that
// begins the file, as Windows editors write one; any other start is left as it is.
void SkipByteOrderMark(TextFile& file);

// The time of the open file's last modification; a failure to read it ends the run
// through StopOnFileFailure.
std::time_t LastModified(const TextFile& file);

// Closes the file; `file` can then be opened again. Does nothing when it is not open.
void CloseTextFile(TextFile& file);

// Reading a text file line by line, as both the configuration reader and the log scanner
// do, and the one program-wide line buffer they read into.
// A line ends at a carriage return (13), at a line feed (10), or at a carriage return
// and the line feed right after it, which together are one line end: DOS files and Linux
// files read alike. A Ctrl-Z (26) or the physical end of the file ends the data. A line
// keeps its first 80 bytes; the rest of it is skipped. The file is read in large blocks
// into the TextFile's own buffer, and lines are looked for where they lie in it.
// May touch: the TextFile given, the line given, and the file through open, read and
// close. A read or close failure ends the run through StopOnFileFailure; nothing else
// is reported. Before each read and after an open or a read that a signal cut short,
// the signals caught are acted on (ActOnPendingSignals), which may end the run.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "text/bounded_string.h"
#include "text/c_path.h"

constexpr std::size_t kLineCapacity = 80;
constexpr std::size_t kTextFileBufferSize = 128 * 1024;

using LineText = BoundedString<kLineCapacity>;

// The program-wide line buffer. The configuration reader and the log scanner read their
// lines into it, one after the other, never at the same time.
extern LineText lineBuffer;

// One open text file and its read buffer, held in place (no allocation). Its fields are
// the reader's own; `readSize` (at most the buffer's size) is the size of each read(),
// smaller only in tests.
struct TextFile {
  int fd = -1;
  BoundedString<kPathCapacity> name;  // as opened; named in failure reports
  std::size_t position = 0;           // next unread byte of `buffer`
  std::size_t filled = 0;             // bytes of `buffer` holding data
  std::size_t readSize = kTextFileBufferSize;
  bool dataEnded = false;  // the end of the file or a Ctrl-Z was met: nothing more is read
  // The next carriage return and the next line feed in `buffer` as last found (`filled`
  // when the rest of it holds none); each is looked for again once it has been passed.
  std::size_t nextReturn = 0;
  std::size_t nextFeed = 0;
  std::array<char, kTextFileBufferSize> buffer;
};

// Opens `path` read-only (never creating it) and makes `file` ready to read from its
// first byte. Returns false when it cannot be opened: missing, refused, a directory, a
// path longer than kPathCapacity or holding a NUL byte.
bool OpenTextFile(TextFile& file, std::string_view path);

// True when at least one more byte of data follows (and so it is not Ctrl-Z).
bool HasMoreData(TextFile& file);

// Reads the next line into `line` (its first 80 bytes) and moves past its end. With no
// data left, `line` becomes empty; that is no error.
void ReadLine(TextFile& file, LineText& line);

// Reads the next line as ReadLine does, and gives its first 80 bytes where they lie: in
// the file's buffer when the line, its end and the byte after it are there (`spare` is
// then left alone), else in `spare`, into which ReadLine has read it. The view lasts until
// the next read from the file, HasMoreData included.
std::string_view ReadLineInPlace(TextFile& file, LineText& spare);

// Right after opening: passes over a UTF-8 byte-order mark (the bytes EF BB BF) that
// begins the file, as Windows editors write one; any other start is left as it is.
void SkipByteOrderMark(TextFile& file);

// Closes the file; `file` can then be opened again. Does nothing when it is not open.
void CloseTextFile(TextFile& file);

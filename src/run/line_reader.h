// Reading a text file line by line, as both the configuration reader and the log scanner
// do, and the one program-wide line buffer they read into.
// A line ends at a carriage return (13), at a line feed (10), or at a carriage return
// and the line feed right after it, which together are one line end: DOS files and Linux
// files read alike. A Ctrl-Z (26) or the physical end of the file ends the data. A line
// keeps its first 80 bytes; the rest of it is skipped. The file is read in large blocks
// into the TextFile's own buffer (system/input_file.h), and a line is looked at where it
// lies in it: the next line feed is searched once per position in the block and kept,
// and a carriage return only between the line's start and that line feed.
// May touch: the TextFile given and its file, the line given. Before each block the
// signals that came are acted on (signal_actions.h), so that one acts within a block on
// any file, which may end the run; a read or close failure ends the run through
// StopOnFileFailure.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <string_view>

#include "system/c_path.h"
#include "system/input_file.h"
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
  InputFile input;
  BoundedString<kPathCapacity> name;  // as opened; named in failure reports
  std::size_t position = 0;           // next unread byte of `buffer`
  std::size_t filled = 0;             // bytes of `buffer` holding data
  std::size_t readSize = kTextFileBufferSize;
  bool dataEnded = false;  // the end of the file or a Ctrl-Z was met: nothing more is read
  // The next line feed at or after a position in `buffer` (`filled` when the rest of it
  // holds none); looked for again once it has been passed.
  std::size_t nextFeed = 0;
  std::array<char, kTextFileBufferSize> buffer;
};

// Opens `path` (system/input_file.h says how) and makes `file` ready to read from its
// first byte. False, errno saying why, when it cannot be opened.
bool OpenTextFile(TextFile& file, std::string_view path);

// The reader's own: reads the next block into the buffer, from its start; false when the
// data has ended and no byte came.
bool ReadNextBlock(TextFile& file);

// True when at least one more byte of data follows (and so it is not Ctrl-Z).
inline bool HasMoreData(TextFile& file) { return file.position < file.filled || ReadNextBlock(file); }

// Reads the next line and moves past its end; gives the line's first 80 bytes where they
// lie in the file's buffer when the line and its end are in the block, else copied into
// `spare`. The view lasts until the next read from the file, HasMoreData included. With
// no data left the line is empty; that is no error.
std::string_view ReadLine(TextFile& file, LineText& spare);

// The next line, as ReadLine reads it, copied into `line`.
inline void ReadLineInto(TextFile& file, LineText& line) {
  const std::string_view read = ReadLine(file, line);
  if (read.data() != line.chars.data()) line.Assign(read);
}

// Right after opening: passes over a UTF-8 byte-order mark (the bytes EF BB BF) that
// begins the file, as Windows editors write one; any other start is left as it is.
void SkipByteOrderMark(TextFile& file);

// The time of the open file's last modification; a failure to read it ends the run
// through StopOnFileFailure.
std::time_t LastModified(const TextFile& file);

// Closes the file; `file` can then be opened again. Does nothing when it is not open.
void CloseTextFile(TextFile& file);

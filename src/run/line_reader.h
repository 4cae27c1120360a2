// Reading a text file line by line, as both the configuration reader and the log scanner
// do, and the one program-wide line buffer they read into.
// A line ends at a carriage return (13), at a line feed (10), or at a carriage return
// and the line feed right after it, which together are one line end: DOS files and Linux
// files read alike. A Ctrl-Z (26) or the physical end of the file ends the data. A line
// keeps its first 80 bytes; the rest of it is skipped. The file is read in large blocks
// into the TextFile's own buffer (system/input_file.h), and a line is looked at where it
// lies in it: the next line feed is searched once per position in the block and kept,
// and a carriage return only between the line's start and that line feed.
// May touch: the TextFile given and its file, the line given, the report (a file that is
// a terminal, a failure's line, the count of a file's notes past those listed). Before each block the signals that came are acted on
// (run/wait.h), so that one acts within a block on any file, which may end the run; a
// FIFO is waited for in the one wait; a read, date or close failure ends the run through
// StopOnFileFailure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string_view>

#include "run/report.h"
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
  BoundedString<kPathCapacity> name;    // named in failure reports: as opened, or as written
  NameKind nameKind = NameKind::Linux;  // how `name` shows in them
  std::size_t position = 0;             // next unread byte of `buffer`
  std::size_t filled = 0;               // bytes of `buffer` holding data
  std::size_t readSize = kTextFileBufferSize;
  bool dataEnded = false;  // the end of the file or a Ctrl-Z was met: nothing more is read
  bool endedByCtrlZ = false;     // a Ctrl-Z ended the data
  bool ctrlZStartsALine = false;  // ... and stood at the start of a line
  char lastDataByte = kLineFeed;  // the last byte of data read so far (a line end before any)
  std::size_t lineLength = 0;    // the line last read, its bytes past the 80 kept included
  // The next line feed at or after a position in `buffer` (`filled` when the rest of it
  // holds none); looked for again once it has been passed.
  std::size_t nextFeed = 0;
  std::array<char, kTextFileBufferSize> buffer;
};

// Opens `path` (system/input_file.h says how) and makes `file` ready to read from its
// first byte, named `path` as Linux names it. False, errno saying why, when it cannot be
// opened.
bool OpenTextFile(TextFile& file, std::string_view path);

// The reader's own: reads the next block into the buffer, from its start; false when the
// data has ended and no byte came.
bool ReadNextBlock(TextFile& file);

// True when at least one more byte of data follows (and so it is not Ctrl-Z).
inline bool HasMoreData(TextFile& file) { return file.position < file.filled || ReadNextBlock(file); }

// ---- The line end, the one rule of the reader (inline: the scan reads every line) ----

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

// Moves past the line end at `position`: a line feed alone, or a carriage return and a
// line feed right after it, even when that is the first byte of the next block.
inline void PassLineEnd(TextFile& file) {
  const bool carriageReturn = file.buffer[file.position] == kCarriageReturn;
  ++file.position;
  if (carriageReturn && HasMoreData(file) && file.buffer[file.position] == kLineFeed) ++file.position;
}

// ---- Lines ----

// Reads the next line and moves past its end; gives the line's first 80 bytes where they
// lie in the file's buffer when the line and its end are in the block, else copied into
// `spare`. The view lasts until the next read from the file, HasMoreData included. With
// no data left the line is empty; that is no error.
inline std::string_view ReadLine(TextFile& file, LineText& spare) {
  spare.Clear();  // what a line past the data gives
  if (!HasMoreData(file)) return spare.View();
  std::size_t end = FindLineEnd(file);
  std::string_view piece(file.buffer.data() + file.position, end - file.position);
  // The line is given where it lies when its end is in the block and no read is needed
  // to pass it: a read takes the block's place. It is copied when it goes on in the
  // next block, or when a carriage return ends it as the block's last byte (the next
  // block tells whether a line feed follows).
  if (end + 1 < file.filled || (end < file.filled && file.buffer[end] == kLineFeed)) {
    file.lineLength = piece.size();
    file.position = end;
    PassLineEnd(file);
    return piece.substr(0, kLineCapacity);
  }
  file.lineLength = 0;
  for (;;) {
    spare.Append(piece);
    file.lineLength += piece.size();
    file.position = end;
    if (end < file.filled) {
      PassLineEnd(file);
      return spare.View();
    }
    if (!HasMoreData(file)) return spare.View();
    end = FindLineEnd(file);
    piece = std::string_view(file.buffer.data() + file.position, end - file.position);
  }
}

// The next line, as ReadLine reads it, copied into `line`.
inline void ReadLineInto(TextFile& file, LineText& line) {
  const std::string_view read = ReadLine(file, line);
  if (read.data() != line.chars.data()) line.Assign(read);
}

// Right after opening: passes over a UTF-8 byte-order mark (the bytes EF BB BF) that
// begins the file, as Windows editors write one, however many reads its bytes take (a
// FIFO may give them one by one); any other start, one that only begins like the mark
// included, is left as it is.
void SkipByteOrderMark(TextFile& file);

// The time of the open file's last modification; a failure to read it ends the run
// through StopOnFileFailure.
std::time_t LastModified(const TextFile& file);

// True when the open file is a terminal (--log /dev/stdin typed at the keyboard): the
// report then says that zentik reads its files from files, not at the keyboard, and the
// caller refuses it, for the screen takes the same terminal's keyboard.
bool RefusedAsTerminal(const TextFile& file);

// "zentik.cfg, ligne 4": the file as it was opened and one of its lines, for a report line
// that names where something was found.
ReportLine WhereInFile(const TextFile& file, std::int64_t line);

// Once more notes of a kind came from the file than the report lists: "<file> : <count>
// <what> en tout, les 10 premières ci-dessus" (`what` a plural feminine noun phrase).
void ReportNotesLeftOut(const TextFile& file, const NoteCount& kind, std::string_view what);

// Closes the file; `file` can then be opened again. Does nothing when it is not open; a
// failed close ends the run through StopOnFileFailure.
void CloseTextFile(TextFile& file);

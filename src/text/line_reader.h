// Reading a DOS text file line by line, as both the configuration reader and the log
// scanner do, and the one program-wide line buffer they read into.
// A line ends at a carriage return (13); a line feed (10) directly after it belongs to
// the line end, a line feed anywhere else is an ordinary character. A Ctrl-Z (26) or the
// physical end of the file ends the data. A line keeps its first 80 bytes; the rest of it
// is skipped.
// May touch: the TextFile given, the line given, and the file through read/close. A read
// or close failure ends the run through StopOnSystemFailure; nothing else is reported.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/bounded_string.h"

constexpr std::size_t kLineCapacity = 80;
constexpr std::size_t kTextFileBufferSize = 128 * 1024;
constexpr std::size_t kTextFileNameCapacity = 255;

constexpr char kTextCarriageReturn = 13;  // ends a line
constexpr char kTextLineFeed = 10;        // part of the line end right after a carriage return
constexpr char kTextEndOfData = 26;       // Ctrl-Z

using LineText = BoundedString<kLineCapacity>;

// The program-wide line buffer. The configuration reader and the log scanner read their
// lines into it, one after the other, never at the same time.
extern LineText lineBuffer;

// The carriage returns of the read buffer are found a chunk at a time, all at once, and
// their offsets kept in order; each line then takes the next one. This keeps the search
// from waiting, line after line, for where the previous line ended.
constexpr std::size_t kLineEndChunk = 2048;
static_assert(kTextFileBufferSize % kLineEndChunk == 0 && kLineEndChunk % 64 == 0);

// One open text file and its read buffer. The buffer is its own, so no allocation is made;
// `readSize` (at most the buffer's size) is the size of each read(), smaller only in tests.
struct TextFile {
  int fd = -1;
  BoundedString<kTextFileNameCapacity> name;  // as opened; named in failure reports
  std::size_t position = 0;                   // next unread byte of `buffer`
  std::size_t filled = 0;                     // bytes of `buffer` holding file data
  std::size_t readSize = kTextFileBufferSize;
  bool physicalEnd = false;                   // end of the file or a Ctrl-Z met: no more reads
  // lineEnds[nextEnd] to lineEnds[endCount - 1]: the offsets in `buffer` of the carriage
  // returns found so far in the bytes before `indexedTo` and not yet passed.
  std::size_t indexedTo = 0;
  std::size_t nextEnd = 0;
  std::size_t endCount = 0;
  std::array<std::uint32_t, kLineEndChunk + 2> lineEnds;
  std::array<char, kTextFileBufferSize> buffer;
};

// Opens `path` read-only (never creating it) and makes `file` ready to read from its
// first byte. Returns false when it cannot be opened: missing, refused, a directory, a
// name longer than kTextFileNameCapacity or holding a NUL byte.
bool OpenTextFile(TextFile& file, std::string_view path);

// Refills the buffer once it is used up; false when the data has ended. For HasMoreData.
bool RefillTextFile(TextFile& file);

// The offset in the buffer of the first carriage return at or after `position`, finding
// more of them as needed; `filled` when the rest of the buffer holds none.
std::size_t FindLineEnd(TextFile& file);

// FindLineEnd, with the common case inline: the next carriage return is already known.
inline std::size_t NextLineEnd(TextFile& file) {
  if (file.nextEnd < file.endCount) {
    std::size_t end = file.lineEnds[file.nextEnd];
    if (end >= file.position) return end;
  }
  return FindLineEnd(file);
}

// True when at least one more byte follows and it is not Ctrl-Z. (A refill ends the
// buffer before a Ctrl-Z, so the compare holds only in the byte just read.)
inline bool HasMoreData(TextFile& file) {
  if (file.position >= file.filled && !RefillTextFile(file)) return false;
  return file.buffer[file.position] != kTextEndOfData;
}

// Reads the next line into `line` (its first 80 bytes) and moves past its end. With no
// data left, `line` becomes empty; that is no error.
void ReadLine(TextFile& file, LineText& line);

// Reads the next line as ReadLine does and gives its first 80 bytes where they lie: in
// the file's buffer when the line, its carriage return and the byte after it are there
// (`spare` is then left alone), else in `spare`, into which ReadLine has read it. The
// view lasts until the next read from the file, HasMoreData included.
inline std::string_view ReadLineInPlace(TextFile& file, LineText& spare) {
  std::size_t end = NextLineEnd(file);
  if (end + 1 < file.filled) {
    const char* start = file.buffer.data() + file.position;
    std::size_t length = end - file.position;
    // The byte after the carriage return is in the buffer: a line feed there is part of
    // the line end.
    file.position = end + 1 + (file.buffer[end + 1] == kTextLineFeed ? 1 : 0);
    ++file.nextEnd;
    return {start, length < kLineCapacity ? length : kLineCapacity};
  }
  ReadLine(file, spare);
  return spare.View();
}

// A text that marks a line: `text`, of 8 to 16 characters, standing at 1-based `column`;
// it must end within the first 80 columns. A line carries it when it is long enough to
// hold it there and has those characters there.
struct LineMarker {
  std::size_t column;
  std::string_view text;
};

// Reads lines as ReadLineInPlace does, adding 1 to `lineCount` for each (wrapping around
// in 32 bits), up to the first line that carries `marker` or, when none does, up to the
// last line of the data; returns the last line read, where ReadLineInPlace gives it. At
// least one line is read (an empty one when no data is left). Lines that lie wholly in
// the buffer are passed over where they lie, without being copied.
std::string_view ReadLinesUpTo(TextFile& file, const LineMarker& marker, LineText& spare, std::int32_t& lineCount);

// ReadLinesUpTo with its common case inline: the line sought lies wholly in the buffer
// among the line ends already found. With a marker known when compiling, its test then
// becomes two compares with constants.
inline std::string_view ReadLinesUpToInline(TextFile& file, const LineMarker& marker, LineText& spare,
                                            std::int32_t& lineCount);

// True when `line` carries `marker`.
inline bool CarriesMarker(std::string_view line, const LineMarker& marker);

// Closes the file; `file` can then be opened again.
void CloseTextFile(TextFile& file);

// ---- How ReadLinesUpToInline passes lines and tests markers (the rest of this header) ----

namespace line_pass {

// The 8 bytes at `bytes`, as one number (for comparing, not for their value).
inline std::uint64_t EightBytes(const char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// A marker as two blocks of 8 bytes, its first and its last (overlapping when shorter
// than 16), and where they stand in a line.
struct MarkerBlocks {
  std::size_t headAt;
  std::size_t tailAt;
  std::size_t reach;  // the length of the shortest line that can carry it
  std::uint64_t head;
  std::uint64_t tail;
};

inline MarkerBlocks BlocksOf(const LineMarker& marker) {
  std::size_t length = marker.text.size();
  std::size_t headAt = marker.column - 1;
  return {headAt, headAt + length - 8, headAt + length, EightBytes(marker.text.data()),
          EightBytes(marker.text.data() + length - 8)};
}

// True when the line of `length` bytes at `line` carries the marker.
inline bool Carries(const char* line, std::size_t length, const MarkerBlocks& marker) {
  return length >= marker.reach &&
         ((EightBytes(line + marker.headAt) ^ marker.head) | (EightBytes(line + marker.tailAt) ^ marker.tail)) == 0;
}

// Reads and counts the lines whose ends are known and that lie wholly in the buffer (the
// byte after the carriage return included), up to one that carries the marker, which
// goes into `found`; true when it found one. It stops before a line that does not lie
// wholly in the buffer and before one without the marker after which the buffer holds
// no more data, for the data may have ended there.
inline bool PassKnownLines(TextFile& file, const MarkerBlocks& marker, std::uint32_t& lines,
                           std::string_view& found) {
  const char* bytes = file.buffer.data();
  const std::size_t filled = file.filled;
  std::size_t position = file.position;
  std::size_t next = file.nextEnd;
  bool carries = false;
  for (; next < file.endCount; ++next) {
    std::size_t end = file.lineEnds[next];
    if (end < position) continue;       // a line end already passed
    if (end + 1 >= filled) break;       // the byte after the carriage return is not in the buffer
    std::size_t length = end - position;
    const char* line = bytes + position;
    std::size_t after = end + 1 + (bytes[end + 1] == kTextLineFeed ? 1 : 0);
    carries = Carries(line, length, marker);
    if (!carries && after >= filled) break;  // (the buffer holds no Ctrl-Z: see RefillTextFile)
    ++lines;
    position = after;
    if (carries) {
      ++next;
      found = {line, length < kLineCapacity ? length : kLineCapacity};
      break;
    }
  }
  file.position = position;
  file.nextEnd = next;
  return carries;
}

}  // namespace line_pass

inline std::string_view ReadLinesUpToInline(TextFile& file, const LineMarker& marker, LineText& spare,
                                            std::int32_t& lineCount) {
  std::uint32_t lines = static_cast<std::uint32_t>(lineCount);
  std::string_view found;
  bool carries = line_pass::PassKnownLines(file, line_pass::BlocksOf(marker), lines, found);
  lineCount = static_cast<std::int32_t>(lines);
  return carries ? found : ReadLinesUpTo(file, marker, spare, lineCount);
}

inline bool CarriesMarker(std::string_view line, const LineMarker& marker) {
  return line_pass::Carries(line.data(), line.size(), line_pass::BlocksOf(marker));
}

// The line reader: one read() per buffer, one search for a Ctrl-Z per buffer, and a
// search of 64 bytes at a time for each line end, so that logs of gigabytes go by at the
// speed of the disk.
#include "text/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/run_end.h"

LineText lineBuffer;

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kCtrlZ = 26;

// Reads the next block of the file into the emptied buffer. Returns false at the end of
// the data: the physical end of the file, or a Ctrl-Z.
bool RefillBuffer(TextFile& file) {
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
  // A Ctrl-Z ends the data for good: the buffer ends before it and nothing more is read,
  // so that lines need not be searched for it one by one.
  const void* dataEnd = std::memchr(file.buffer.data(), kCtrlZ, file.filled);
  if (dataEnd != nullptr) {
    file.filled = static_cast<std::size_t>(static_cast<const char*>(dataEnd) - file.buffer.data());
    file.physicalEnd = true;
  }
  return file.filled > 0;
}

// Makes sure at least one unread byte is in the buffer unless the data has ended; the
// common case, bytes left, costs one compare.
bool FillBuffer(TextFile& file) { return file.position < file.filled || RefillBuffer(file); }

// Passes over a line feed that directly follows the carriage return just consumed, even
// when it is the first byte of the next buffer.
void SkipLineFeedAfterReturn(TextFile& file) {
  if (FillBuffer(file) && file.buffer[file.position] == kLineFeed) ++file.position;
}

#if defined(__SSE2__)
// One bit for each of the 16 bytes at `bytes` that is a carriage return.
std::uint64_t CarriageReturnBits(const char* bytes) {
  __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(kCarriageReturn))));
}
#endif

// The first carriage return of the `count` bytes at `start`, or nullptr. Lines are short,
// so 64 bytes are compared at once, inline: most lines end inside the first 64 bytes,
// and their search then takes no branch that depends on their length.
const char* FindCarriageReturn(const char* start, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 64 <= count; i += 64) {
    const char* block = start + i;
    std::uint64_t found = CarriageReturnBits(block) | CarriageReturnBits(block + 16) << 16 |
                          CarriageReturnBits(block + 32) << 32 | CarriageReturnBits(block + 48) << 48;
    if (found != 0) return block + __builtin_ctzll(found);
  }
#endif
  return static_cast<const char*>(std::memchr(start + i, kCarriageReturn, count - i));
}

// Copies kLineCapacity bytes, inline rather than by a call to memcpy.
void CopyLineCapacity(char* to, const char* from) {
  static_assert(kLineCapacity % 16 == 0);
#if defined(__SSE2__)
  for (std::size_t i = 0; i < kLineCapacity; i += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
#else
  std::memcpy(to, from, kLineCapacity);
#endif
}

// Appends what fits of the `count` bytes at `start` to `line`. When the buffer holds a
// whole line's worth from `start` on, a copy of fixed size is cheaper than an exact one;
// the bytes it copies past the new length are not part of the line.
void KeepLineStart(LineText& line, const char* start, std::size_t count, std::size_t available) {
  if (line.length == 0 && available >= kLineCapacity) {
    CopyLineCapacity(line.chars.data(), start);
    line.length = count < kLineCapacity ? count : kLineCapacity;
  } else if (line.Length() < kLineCapacity) {
    line.Append(std::string_view(start, count));
  }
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
    const char* lineEnd = FindCarriageReturn(start, available);
    std::size_t scanned = lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - start) : available;
    KeepLineStart(line, start, scanned, available);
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

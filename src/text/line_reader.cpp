// The line reader: one read() per buffer, one search for a Ctrl-Z per buffer, and the
// line ends found 64 bytes at a time, a chunk after another, so that logs of gigabytes go
// by at the speed of the disk. Only the part of a line that is kept is copied.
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
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "app/run_end.h"

LineText lineBuffer;

namespace {

// Makes sure at least one unread byte is in the buffer unless the data has ended; the
// common case, bytes left, costs one compare.
bool FillBuffer(TextFile& file) { return file.position < file.filled || RefillTextFile(file); }

// Passes over a line feed that directly follows the carriage return just consumed, even
// when it is the first byte of the next buffer.
void SkipLineFeedAfterReturn(TextFile& file) {
  if (FillBuffer(file) && file.buffer[file.position] == kTextLineFeed) ++file.position;
}

#if defined(__SSE2__)
// One bit for each of the 16 bytes at `bytes` that is a carriage return.
inline std::uint64_t CarriageReturnBits16(const char* bytes) {
  __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(kTextCarriageReturn))));
}
#endif

// One bit for each of the 64 bytes at `bytes` that is a carriage return, the first byte
// lowest.
inline std::uint64_t CarriageReturnBits64(const char* bytes) {
#if defined(__SSE2__)
  return CarriageReturnBits16(bytes) | CarriageReturnBits16(bytes + 16) << 16 |
         CarriageReturnBits16(bytes + 32) << 32 | CarriageReturnBits16(bytes + 48) << 48;
#else
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 64; ++i) bits |= static_cast<std::uint64_t>(bytes[i] == kTextCarriageReturn) << i;
  return bits;
#endif
}

// Appends to `ends`, from index `count` on, the offsets base + i of the set bits i of
// `bits`, lowest first; returns the new count. Most blocks of 64 bytes hold one or two
// line ends, so two are stored whatever the bits are and the count moves on by as many
// as there were, without a branch; a third and more take the loop.
inline std::size_t AddLineEnds(std::uint32_t* ends, std::size_t count, std::uint64_t bits, std::size_t base) {
  constexpr std::uint64_t kStop = std::uint64_t{1} << 63;  // gives a harmless offset when no bit is left
  ends[count] = static_cast<std::uint32_t>(base + static_cast<std::size_t>(__builtin_ctzll(bits | kStop)));
  count += bits != 0 ? 1 : 0;
  bits &= bits - 1;
  ends[count] = static_cast<std::uint32_t>(base + static_cast<std::size_t>(__builtin_ctzll(bits | kStop)));
  count += bits != 0 ? 1 : 0;
  bits &= bits - 1;
  while (bits != 0) {
    ends[count++] = static_cast<std::uint32_t>(base + static_cast<std::size_t>(__builtin_ctzll(bits)));
    bits &= bits - 1;
  }
  return count;
}

// The line ends of the whole blocks of 64 bytes from `from` to `to` (both multiples of
// 64 apart), appended to `ends` from index 0; returns their count.
std::size_t IndexBlocks(const char* bytes, std::size_t from, std::size_t to, std::uint32_t* ends) {
  std::size_t count = 0;
  for (std::size_t at = from; at < to; at += 64) count = AddLineEnds(ends, count, CarriageReturnBits64(bytes + at), at);
  return count;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// IndexBlocks for processors with AVX2 and BMI1, chosen while the program runs (the
// program itself is built for every x86-64 processor): 32 bytes compared at once, and
// the bit operations of AddLineEnds in one instruction each.
__attribute__((target("avx2,bmi"))) std::size_t IndexBlocksAvx2(const char* bytes, std::size_t from, std::size_t to,
                                                                 std::uint32_t* ends) {
  const __m256i returns = _mm256_set1_epi8(kTextCarriageReturn);
  std::size_t count = 0;
  for (std::size_t at = from; at < to; at += 64) {
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 32));
    std::uint64_t bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, returns))) |
                         static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                             _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, returns)))) << 32;
    count = AddLineEnds(ends, count, bits, at);
  }
  return count;
}

bool HasAvx2() {
  static const bool hasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
  }();
  return hasAvx2;
}
#endif

// Finds the carriage returns of the next chunk of the buffer, from `indexedTo` on (a
// multiple of the chunk size), and makes them the known line ends.
void IndexNextChunk(TextFile& file) {
  std::size_t from = file.indexedTo;
  std::size_t to = from + kLineEndChunk < file.filled ? from + kLineEndChunk : file.filled;
  std::size_t wholeBlocksEnd = from + (to - from) / 64 * 64;
  std::uint32_t* ends = file.lineEnds.data();
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  std::size_t count = HasAvx2() ? IndexBlocksAvx2(file.buffer.data(), from, wholeBlocksEnd, ends)
                                : IndexBlocks(file.buffer.data(), from, wholeBlocksEnd, ends);
#else
  std::size_t count = IndexBlocks(file.buffer.data(), from, wholeBlocksEnd, ends);
#endif
  if (wholeBlocksEnd < to) {
    // The last bytes of the data: searched in a copy, so that nothing after them is read.
    char tail[64] = {};
    std::memcpy(tail, file.buffer.data() + wholeBlocksEnd, to - wholeBlocksEnd);
    count = AddLineEnds(ends, count, CarriageReturnBits64(tail), wholeBlocksEnd);
  }
  file.endCount = count;
  file.nextEnd = 0;
  file.indexedTo = to;
}

// Forgets the known line ends: the buffer is about to hold other bytes.
void ForgetLineEnds(TextFile& file) {
  file.indexedTo = 0;
  file.nextEnd = 0;
  file.endCount = 0;
}

// Appends what still fits in `line` of the `count` bytes at `start`.
void KeepLinePart(LineText& line, const char* start, std::size_t count) {
  std::size_t room = kLineCapacity - line.length;
  std::size_t kept = count < room ? count : room;
  std::memcpy(line.chars.data() + line.length, start, kept);
  line.length += kept;
}

}  // namespace

// Reads the next block of the file into the emptied buffer. Returns false at the end of
// the data: the physical end of the file, or a Ctrl-Z.
bool RefillTextFile(TextFile& file) {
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
  ForgetLineEnds(file);
  if (count == 0) file.physicalEnd = true;
  // A Ctrl-Z ends the data for good: the buffer ends before it and nothing more is read,
  // so that lines need not be searched for it one by one.
  const void* dataEnd = std::memchr(file.buffer.data(), kTextEndOfData, file.filled);
  if (dataEnd != nullptr) {
    file.filled = static_cast<std::size_t>(static_cast<const char*>(dataEnd) - file.buffer.data());
    file.physicalEnd = true;
  }
  return file.filled > 0;
}

std::size_t FindLineEnd(TextFile& file) {
  while (true) {
    for (; file.nextEnd < file.endCount; ++file.nextEnd) {
      std::size_t end = file.lineEnds[file.nextEnd];
      if (end >= file.position) return end;
    }
    if (file.indexedTo >= file.filled) return file.filled;
    IndexNextChunk(file);
  }
}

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
  ForgetLineEnds(file);
  return true;
}

std::string_view ReadLinesUpTo(TextFile& file, const LineMarker& marker, LineText& spare, std::int32_t& lineCount) {
  const line_pass::MarkerBlocks blocks = line_pass::BlocksOf(marker);
  std::uint32_t lines = static_cast<std::uint32_t>(lineCount);
  std::string_view line;
  while (true) {
    if (line_pass::PassKnownLines(file, blocks, lines, line)) break;
    bool usedUp = file.nextEnd >= file.endCount;
    if (usedUp && file.indexedTo < file.filled) {
      IndexNextChunk(file);
      continue;
    }
    // A line at the end of the buffer, or none: read as ReadLine reads it.
    line = ReadLineInPlace(file, spare);
    ++lines;
    if (line_pass::Carries(line.data(), line.size(), blocks) || !HasMoreData(file)) break;
  }
  lineCount = static_cast<std::int32_t>(lines);
  return line;
}

void ReadLine(TextFile& file, LineText& line) {
  line.Clear();
  while (FillBuffer(file)) {
    std::size_t end = FindLineEnd(file);
    KeepLinePart(line, file.buffer.data() + file.position, end - file.position);
    if (end < file.filled) {
      file.position = end + 1;
      SkipLineFeedAfterReturn(file);
      return;
    }
    file.position = end;
  }
}

void CloseTextFile(TextFile& file) {
  if (file.fd < 0) return;
  int fd = file.fd;
  file.fd = -1;
  file.position = 0;
  file.filled = 0;
  file.physicalEnd = true;
  ForgetLineEnds(file);
  // On Linux the descriptor is released even when close() is interrupted.
  if (close(fd) != 0 && errno != EINTR) StopOnSystemFailure("fermeture de", file.name.View(), errno);
}

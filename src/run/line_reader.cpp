// The line reader: one read per block of the buffer's size, with one search for a Ctrl-Z
// per block, and the one rule of the line end.
#include "run/line_reader.h"

#include <cerrno>

#include "run/run_end.h"
#include "run/signal_actions.h"

LineText lineBuffer;

namespace {

constexpr char kEndOfData = 26;  // Ctrl-Z

// Keeps in `nextFeed` the offset of the first line feed at or after `position`, or
// `filled` when the rest of the buffer holds none.
void FindNextFeed(TextFile& file) {
  const char* data = file.buffer.data();
  const void* feed = std::memchr(data + file.position, kLineFeed, file.filled - file.position);
  file.nextFeed = feed == nullptr ? file.filled : static_cast<std::size_t>(static_cast<const char*>(feed) - data);
}

// The offset of the line end of the line that starts at `position`: the first carriage
// return before the next line feed, else that line feed; `filled` when the rest of the
// buffer holds neither.
std::size_t FindLineEnd(TextFile& file) {
  const char* data = file.buffer.data();
  if (file.nextFeed < file.position) FindNextFeed(file);
  const void* carriageReturn = std::memchr(data + file.position, kCarriageReturn, file.nextFeed - file.position);
  return carriageReturn == nullptr ? file.nextFeed
                                   : static_cast<std::size_t>(static_cast<const char*>(carriageReturn) - data);
}

// Moves past the line end at `position`: a line feed alone, or a carriage return and a
// line feed right after it, even when that is the first byte of the next block.
void PassLineEnd(TextFile& file) {
  const bool carriageReturn = file.buffer[file.position] == kCarriageReturn;
  ++file.position;
  if (carriageReturn && HasMoreData(file) && file.buffer[file.position] == kLineFeed) ++file.position;
}

}  // namespace

bool OpenTextFile(TextFile& file, std::string_view path) {
  if (!OpenInputFile(file.input, path)) return false;
  file.name.Assign(path);
  file.position = 0;
  file.filled = 0;
  file.readSize = file.buffer.size();
  file.dataEnded = false;
  file.nextFeed = 0;
  return true;
}

// A Ctrl-Z ends the data for good: the buffer then ends before it and nothing more is
// read.
bool ReadNextBlock(TextFile& file) {
  if (file.dataEnded) return false;
  ActOnSignals();
  std::size_t size = file.readSize;
  if (size == 0 || size > file.buffer.size()) size = file.buffer.size();
  BlockRead block = ReadBlock(file.input, file.buffer.data(), size);
  for (; block.end == BlockEnd::Signalled; block = ReadBlock(file.input, file.buffer.data(), size))
    ActOn(block.signal);
  if (block.end == BlockEnd::Failed) StopOnFileFailure("lecture de", file.name.View(), block.error);
  file.position = 0;
  file.filled = block.count;
  if (block.count == 0) file.dataEnded = true;
  const void* endOfData = std::memchr(file.buffer.data(), kEndOfData, file.filled);
  if (endOfData != nullptr) {
    file.filled = static_cast<std::size_t>(static_cast<const char*>(endOfData) - file.buffer.data());
    file.dataEnded = true;
  }
  FindNextFeed(file);
  return file.filled > 0;
}

std::string_view ReadLine(TextFile& file, LineText& spare) {
  spare.Clear();
  bool copied = false;
  while (HasMoreData(file)) {
    const std::size_t end = FindLineEnd(file);
    const std::string_view piece(file.buffer.data() + file.position, end - file.position);
    const bool endsHere = end < file.filled;
    // The line is copied when it began in an earlier block, when it goes on in the next
    // one, or when a carriage return ends it as the block's last byte: the next block
    // tells whether a line feed follows, and its read takes the place of this one.
    if (copied || !endsHere || (end + 1 == file.filled && file.buffer[end] == kCarriageReturn)) {
      spare.Append(piece);
      copied = true;
    }
    file.position = end;
    if (endsHere) {
      PassLineEnd(file);
      return copied ? spare.View() : piece.substr(0, kLineCapacity);
    }
  }
  return spare.View();
}

void SkipByteOrderMark(TextFile& file) {
  // The first read of a file holds its first three bytes whenever the file has them.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (file.position != 0 || !HasMoreData(file) || file.filled < kByteOrderMark.size()) return;
  if (std::string_view(file.buffer.data(), kByteOrderMark.size()) == kByteOrderMark)
    file.position = kByteOrderMark.size();
}

std::time_t LastModified(const TextFile& file) {
  std::time_t modified = 0;
  if (!LastModified(file.input, modified)) StopOnFileFailure("lecture de la date de", file.name.View(), errno);
  return modified;
}

void CloseTextFile(TextFile& file) {
  file.position = 0;
  file.filled = 0;
  file.dataEnded = true;
  const int error = CloseInputFile(file.input);
  if (error != 0) StopOnFileFailure("fermeture de", file.name.View(), error);
}

// The line reader: one read per block of the buffer's size, with one search for a Ctrl-Z
// per block, and the one rule of the line end.
#include "run/line_reader.h"

#include <cerrno>

#include "run/run_end.h"
#include "run/signal_actions.h"

LineText lineBuffer;

namespace {

constexpr char kEndOfData = 26;  // Ctrl-Z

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

// The line reader: one read per block of the buffer's size, with one search for a Ctrl-Z
// per block, and the one rule of the line end; at the start, as many reads as the
// byte-order mark takes.
#include "run/line_reader.h"

#include <cerrno>

#include "run/run_end.h"
#include "run/wait.h"
#include "run/signal_actions.h"
#include "text/number_format.h"
#include "system/terminal.h"

LineText lineBuffer;

namespace {

constexpr char kEndOfData = 26;  // Ctrl-Z

}  // namespace

bool OpenTextFile(TextFile& file, std::string_view path) {
  if (!OpenInputFile(file.input, path)) return false;
  file.name.Assign(path);
  file.nameKind = NameKind::Linux;
  file.position = 0;
  file.filled = 0;
  file.readSize = file.buffer.size();
  file.dataEnded = false;
  file.endedByCtrlZ = false;
  file.ctrlZStartsALine = false;
  file.lastDataByte = kLineFeed;
  file.lineLength = 0;
  file.nextFeed = 0;
  return true;
}

namespace {

// One read into `into`; a file that is no regular file is waited for first, beside the
// signals, and read only once it is ready (after a signal that made a redraw due, say,
// it has no data yet).
BlockRead ReadOnce(const TextFile& file, char* into, std::size_t size) {
  if (file.input.waitsForData) {
    const Wake wake = WaitActing(file.input.fd, kWaitToRead, kNoDeadline);
    if (wake == Wake::Failed) return {BlockEnd::Failed, 0, errno};
    if (wake != Wake::Ready) return {BlockEnd::NoData, 0, 0};
  }
  return ReadBlock(file.input, into, size);
}

// Reads one block into the buffer from offset `from` on, after the bytes kept before it;
// `filled` then ends where the data that came ends. A Ctrl-Z ends the data for good: the
// buffer then ends before it and nothing more is read. False when no byte came.
bool ReadBlockFrom(TextFile& file, std::size_t from) {
  if (file.dataEnded) return false;
  ActOnSignals();
  const std::size_t room = file.buffer.size() - from;
  std::size_t size = file.readSize;
  if (size == 0 || size > room) size = room;
  char* into = file.buffer.data() + from;
  BlockRead block = ReadOnce(file, into, size);
  while (block.end == BlockEnd::NoData) block = ReadOnce(file, into, size);
  if (block.end == BlockEnd::Failed) StopOnFileFailure("lecture de", file.name.View(), file.nameKind, block.error);
  std::size_t count = block.count;
  if (count == 0) file.dataEnded = true;
  const void* endOfData = std::memchr(into, kEndOfData, count);
  if (endOfData != nullptr) {
    count = static_cast<std::size_t>(static_cast<const char*>(endOfData) - into);
    file.dataEnded = true;
    file.endedByCtrlZ = true;
    const char before = count > 0 ? into[count - 1] : file.lastDataByte;
    file.ctrlZStartsALine = before == kLineFeed || before == kCarriageReturn;
  }
  if (count > 0) file.lastDataByte = into[count - 1];
  file.filled = from + count;
  return count > 0;
}

// The bytes in the buffer, from its start.
std::string_view Received(const TextFile& file) { return {file.buffer.data(), file.filled}; }

}  // namespace

bool ReadNextBlock(TextFile& file) {
  if (file.dataEnded) return false;
  file.position = 0;
  file.filled = 0;
  const bool came = ReadBlockFrom(file, 0);
  FindNextFeed(file);
  return came;
}

// While the bytes that came so far are a start of the mark, the next read is added after
// them; then the mark, when it is whole, is passed over.
void SkipByteOrderMark(TextFile& file) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (file.position != 0 || !HasMoreData(file)) return;
  while (file.filled < kByteOrderMark.size() && kByteOrderMark.starts_with(Received(file)) &&
         ReadBlockFrom(file, file.filled)) {
  }
  if (Received(file).starts_with(kByteOrderMark)) file.position = kByteOrderMark.size();
  FindNextFeed(file);
}

std::time_t LastModified(const TextFile& file) {
  std::time_t modified = 0;
  if (!LastModified(file.input, modified))
    StopOnFileFailure("lecture de la date de", file.name.View(), file.nameKind, errno);
  return modified;
}

bool RefusedAsTerminal(const TextFile& file) {
  if (!IsTerminal(file.input.fd)) return false;
  ReportLine line("« ");
  AppendName(line, file.name.View(), file.nameKind);
  line.Append(" » est un terminal : zentik lit le journal et sa configuration dans des fichiers, pas au clavier");
  AddReportLine(line);
  return true;
}

ReportLine WhereInFile(const TextFile& file, std::int64_t line) {
  ReportLine where;
  AppendName(where, file.name.View(), file.nameKind);
  where.Append(", ligne ");
  where.Append(FormatInteger(line, 0).View());
  return where;
}

void ReportNotesLeftOut(const TextFile& file, const NoteCount& kind, std::string_view what) {
  if (!NotesLeftOut(kind)) return;
  ReportLine note;
  AppendName(note, file.name.View(), file.nameKind);
  note.Append(" : ");
  note.Append(FormatInteger(kind.count, 0).View());
  note.Append(" ");
  note.Append(what);
  note.Append(" en tout, les ");
  note.Append(FormatInteger(kNotesListed, 0).View());
  note.Append(" premières ci-dessus");
  AddReportLine(note);
}

void CloseTextFile(TextFile& file) {
  file.position = 0;
  file.filled = 0;
  file.dataEnded = true;
  const int error = CloseInputFile(file.input);
  if (error != 0) StopOnFileFailure("fermeture de", file.name.View(), file.nameKind, error);
}

// The writer: bytes held in place and written out through the one wait, so that a signal
// is seen however long the output takes nothing; on a pipe, in pieces that the system
// writes whole.
#include "run/writer.h"

#include <cerrno>
#include <cstring>

#include "run/report.h"
#include "run/run_end.h"
#include "run/signal_actions.h"
#include "run/wait.h"
#include "system/descriptor_write.h"
#include "system/standard_descriptors.h"
#include "text/number_format.h"

namespace {

// The next bytes to write: all that is held, or on a pipe as many as it takes whole
// (WholePipeWrite), ending after the last line feed among them (a line longer than that
// goes in pieces).
std::string_view NextPiece(const Writer& writer) {
  const std::string_view held = Held(writer);
  if (!writer.toPipe) return held;
  const std::size_t whole = WholePipeWrite(writer.fd);
  if (held.size() <= whole) return held;
  const std::string_view most = held.substr(0, whole);
  const std::size_t lastFeed = most.rfind('\n');
  return lastFeed == std::string_view::npos ? most : most.substr(0, lastFeed + 1);
}

// "écriture sur « la sortie standard » abandonnée : ...": the hurried end waited its
// while and the reader, stopped or slow, did not take the rest.
void ReportReaderStopped(const Writer& writer) {
  ReportLine line("écriture sur « ");
  line.Append(writer.fd == 2 ? "la sortie d'erreur" : "la sortie standard");
  line.Append(" » abandonnée : son lecteur n'a pas tout lu dans les ");
  line.Append(FormatInteger(kHurriedWaitMs, 0).View());
  line.Append(" ms que zentik lui laisse après un signal");
  if (writer.toPipe) line.Append(" ; ce qu'il a reçu s'arrête à la fin d'une ligne");
  AddReportLine(line);
}

}  // namespace

void OpenStandardOutputs() {
  if (!FillClosedStandardDescriptors()) StopOnWriteFailure(1, EBADF);
}

void StartWriter(Writer& writer, int fd) {
  writer.fd = fd;
  writer.start = 0;
  writer.end = 0;
  writer.broken = false;
  writer.toPipe = IsPipe(fd);
  writer.quotedPrintable = false;
}

namespace {

// Pieces small enough that their encoding fits the writer whole.
constexpr std::size_t kEncodedPiece = kWriterCapacity / 8;

// `bytes` encoded, each piece's encoding whole in the writer.
void PutEncoded(Writer& writer, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, kEncodedPiece);
    char* at = Room(writer, QuotedPrintableRoom(piece.size()));
    Taken(writer, PutQuotedPrintable(writer.encoding, at, piece));
    bytes.remove_prefix(piece.size());
  }
}

}  // namespace

void BeginQuotedPrintable(Writer& writer) {
  writer.quotedPrintable = true;
  writer.encoding = QuotedPrintable{};
}

void EndQuotedPrintable(Writer& writer) {
  if (!writer.quotedPrintable) return;
  Taken(writer, FinishQuotedPrintable(writer.encoding, Room(writer, QuotedPrintableRoom(0))));
  writer.quotedPrintable = false;
}

// Bytes that fit the writer whole are never split: what is held is written first, so
// that what a signal leaves held ends where a piece formatted whole ends.
void Put(Writer& writer, std::string_view bytes) {
  if (writer.quotedPrintable) return PutEncoded(writer, bytes);
  if (bytes.size() <= writer.bytes.size() && writer.bytes.size() - writer.end < bytes.size()) Flush(writer);
  while (!bytes.empty()) {
    const std::size_t room = writer.bytes.size() - writer.end;
    const std::size_t count = bytes.size() < room ? bytes.size() : room;
    std::memcpy(writer.bytes.data() + writer.end, bytes.data(), count);
    writer.end += count;
    bytes.remove_prefix(count);
    if (!bytes.empty()) Flush(writer);
  }
}

void PutLine(Writer& writer, std::string_view line) {
  const std::size_t room = writer.bytes.size() - writer.end;
  if (!writer.quotedPrintable && line.size() < writer.bytes.size() && room <= line.size()) Flush(writer);
  Put(writer, line);
  Put(writer, "\n");
}

char* Room(Writer& writer, std::size_t count) {
  if (writer.bytes.size() - writer.end < count) Flush(writer);
  return writer.bytes.data() + writer.end;
}

void Taken(Writer& writer, const char* end) { writer.end = static_cast<std::size_t>(end - writer.bytes.data()); }

std::string_view Held(const Writer& writer) {
  return std::string_view(writer.bytes.data() + writer.start, writer.end - writer.start);
}

SendEnd SendWithin(Writer& writer, std::int64_t deadline) {
  while (writer.start < writer.end) {
    const Wake wake = WaitActing(writer.fd, kWaitToWrite, deadline);
    if (wake == Wake::TimedOut) return SendEnd::TimedOut;
    if (wake == Wake::Failed) return SendEnd::Failed;
    if (wake != Wake::Ready) continue;
    const WriteOutcome outcome = WriteSome(writer.fd, NextPiece(writer));
    if (outcome.error != 0) {
      errno = outcome.error;
      return SendEnd::Failed;
    }
    writer.start += outcome.written;
  }
  writer.start = 0;
  writer.end = 0;
  return SendEnd::Sent;
}

// A broken output takes nothing more: what is held is dropped.
void Flush(Writer& writer) {
  if (writer.broken) {
    writer.start = writer.end = 0;
    return;
  }
  const SendEnd sent = SendWithin(writer, kNoDeadline);
  if (sent == SendEnd::Sent) return;
  const int error = errno;
  writer.broken = true;
  writer.start = writer.end = 0;
  if (sent == SendEnd::TimedOut) {
    ActOnSignals();
    ReportReaderStopped(writer);
    EndRun(kStatusSystemFailure);
  }
  StopOnWriteFailure(writer.fd, error);
}

void StopOnWriteFailure(int fd, int errorNumber) {
  ActOnSignals();
  ReportFailure("écriture sur", fd == 2 ? "la sortie d'erreur" : "la sortie standard", errorNumber);
  EndRun(kStatusSystemFailure);
}

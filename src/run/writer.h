// The run's one way out. Every byte the program writes, to standard output or standard
// error (or a test's descriptor), is formatted into a Writer and written from it: the
// screen, the text result, the list of calls, the tables, the page, the mail, the fatal
// message, the report, --help and --version. One rule for all: what is formatted is held
// until the writer is flushed (or is full); a flush writes it all, acting on each signal
// that comes meanwhile; a signal that ends the run leaves what was not written held, and
// the run's last writes send it within their deadline; a failed write is one report line
// and kStatusSystemFailure, and the output takes nothing more. What is put between
// BeginQuotedPrintable and EndQuotedPrintable is encoded on its way in (the mail's parts).
// Each row of an output comes to the writer whole, with its line feed. On a pipe or a
// FIFO the writer writes pieces that end after a line feed and that the system writes
// whole (as much as the pipe holds when it is empty, else at most PIPE_BUF bytes, which
// the system writes whole or not at all): whatever the pace of the reader, what a signal
// leaves it is whole lines, and what the hurried end could not write is dropped whole.
// May touch: the descriptors written to, file descriptors 0 to 2 (OpenStandardOutputs),
// the report; waits in run/wait.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/quoted_printable.h"

constexpr std::size_t kWriterCapacity = 256 * 1024;  // a few system calls per megabyte

// One output and the bytes formatted for it, held in place (no allocation).
struct Writer {
  int fd = 1;
  std::size_t start = 0;  // the first byte held that is not written yet
  std::size_t end = 0;    // the end of the bytes formatted
  bool broken = false;    // a write failed: nothing more is written
  bool toPipe = false;    // a pipe or FIFO: written in whole lines of at most PIPE_BUF
  // What is put is encoded as quoted-printable first (a part of a mail), from
  // BeginQuotedPrintable to EndQuotedPrintable.
  bool quotedPrintable = false;
  QuotedPrintable encoding;
  std::array<char, kWriterCapacity> bytes;
};

// Makes the run's outputs ready, first of all: a standard descriptor the caller closed is
// filled with /dev/null. A closed standard output is a failure of its own, since nothing
// could be shown: it ends the run (StopOnWriteFailure).
void OpenStandardOutputs();

// Makes `writer` an empty writer for `fd`, and tells whether `fd` is a pipe.
void StartWriter(Writer& writer, int fd);

// Formats `bytes` after what is held; when they do not fit, what is held is written first,
// so that bytes that fit a writer are never split (a longer piece goes in parts).
void Put(Writer& writer, std::string_view bytes);

// `line` and a line feed as one piece: when both do not fit after what is held, that is
// written first, so that a line that fits the writer is never parted from its line end.
void PutLine(Writer& writer, std::string_view line);

// What is put from now on is encoded as quoted-printable (text/quoted_printable.h), each
// piece whole, until EndQuotedPrintable, which ends the encoded text.
void BeginQuotedPrintable(Writer& writer);
void EndQuotedPrintable(Writer& writer);

// Room for `count` bytes (at most kWriterCapacity) after what is held, to be formatted in
// place (never encoded); what is held is written first when less is left. Taken ends what
// was formatted there at `end`.
char* Room(Writer& writer, std::size_t count);
void Taken(Writer& writer, const char* end);

// What is held and not written yet.
std::string_view Held(const Writer& writer);

// Writes everything held. A signal that comes meanwhile is acted on; one that ends the
// run leaves the rest held. A failure ends the run through StopOnWriteFailure; once the
// hurried end's deadline has passed with the reader taking nothing, the rest is dropped,
// the report says that the reader stopped reading and the run ends with
// kStatusSystemFailure. A broken writer drops what it holds.
void Flush(Writer& writer);

// How a send of what is held ended.
enum class SendEnd : std::uint8_t {
  Sent,      // everything held is written
  TimedOut,  // the deadline passed first (the one given, or the hurried end's)
  Failed,    // a write failed; errno says why
};

// Writes what is held within `deadline` (steady clock; kNoDeadline: none), waiting
// beside the signals. What is written is no longer held, at every step, so that a signal
// that ends the run on the way leaves exactly the rest.
SendEnd SendWithin(Writer& writer, std::int64_t deadline);

// A failed write that ends the run: a signal that came meanwhile is acted on first (after
// a hangup the write fails, and the run ends by SIGHUP); else the report's line, "écriture
// sur « la sortie standard » impossible : <reason>" (« la sortie d'erreur » for
// descriptor 2), and kStatusSystemFailure.
[[noreturn]] void StopOnWriteFailure(int fd, int errorNumber);

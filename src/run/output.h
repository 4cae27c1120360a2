// The run's one way out and its one wait. Every byte the program writes, to standard
// output or standard error (or a test's descriptor), is formatted into a Writer and
// written from it: the screen, the text result, the list of calls, the tables, the
// report, --help and --version. One rule for all: what is formatted is held until the
// writer is flushed (or is full); a flush writes it all, acting on each signal that comes
// meanwhile; a signal that ends the run leaves what was not written held, and the run's
// last writes send it within their deadline; a failed write is one report line and
// kStatusSystemFailure, and the output takes nothing more.
// Every blocking call of the run waits here, beside the signals (WaitActing): the
// writes, the reads of a FIFO, the keyboard and the pauses. What a wait told of is acted
// on here and nowhere else (signal_actions.h says what a signal does); for Ctrl-Z the
// keyboard's modes are given back and the console's own leave sequence written through
// its writer, the process stops, and on continue the terminal is taken again with a
// redraw due.
// May touch: the descriptors written to, file descriptors 0 to 2 (OpenOutputs), the
// keyboard's modes and the process's stop (Ctrl-Z), the report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "system/signals.h"

constexpr std::size_t kWriterCapacity = 256 * 1024;  // a few system calls per megabyte

// One output and the bytes formatted for it, held in place (no allocation).
struct Writer {
  int fd = 1;
  std::size_t start = 0;  // the first byte held that is not written yet
  std::size_t end = 0;    // the end of the bytes formatted
  bool broken = false;    // a write failed: nothing more is written
  std::array<char, kWriterCapacity> bytes;
};

// Makes the run's outputs ready, first of all: a standard descriptor the caller closed is
// filled with /dev/null. A closed standard output is a failure of its own, since nothing
// could be shown: it ends the run (StopOnWriteFailure).
void OpenOutputs();

// Makes `writer` an empty writer for `fd`.
void StartWriter(Writer& writer, int fd);

// Formats `bytes` after what is held; when they do not fit, what is held is written first,
// so that bytes that fit a writer are never split (a longer piece goes in parts).
void Put(Writer& writer, std::string_view bytes);

// Room for `count` bytes (at most kWriterCapacity) after what is held, to be formatted in
// place; what is held is written first when less is left. Taken ends what was formatted
// there at `end`.
char* Room(Writer& writer, std::size_t count);
void Taken(Writer& writer, const char* end);

// What is held and not written yet.
std::string_view Held(const Writer& writer);

// Writes everything held. A signal that comes meanwhile is acted on; one that ends the
// run leaves the rest held. A failure ends the run through StopOnWriteFailure.
void Flush(Writer& writer);

// A failed write that ends the run: a signal that came meanwhile is acted on first (after
// a hangup the write fails, and the run ends by SIGHUP); else the report's line, "écriture
// sur « la sortie standard » impossible : <reason>" (« la sortie d'erreur » for
// descriptor 2), and kStatusSystemFailure.
[[noreturn]] void StopOnWriteFailure(int fd, int errorNumber);

// ---- The one wait ----

// Waits until `fd` is ready for `events` (fd -1: only for the time) or `deadline` (on the
// steady clock; kNoDeadline: none) passes, the last writes' deadline included, acting on
// every signal that comes. Returns Ready, TimedOut or Failed (errno says why), or Redraw
// once a signal has made the screen's redraw due (the caller redraws, or waits again).
Wake WaitActing(int fd, short events, std::int64_t deadline);

// Takes in the signals that came while the program worked and acts on them.
void ActOnSignals();

// While the console holds the terminal: its writer, and the bytes (the console's own
// sequences) that give the terminal back before the process stops for Ctrl-Z, once the
// keyboard's modes are back, and those that take it again once it is continued.
void HoldTerminalForStops(Writer& terminal, std::string_view leaveSequence, std::string_view returnSequence);
void EndTerminalHold();

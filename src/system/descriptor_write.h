// Writing bytes to an output on the descriptor given: standard output (a terminal, a
// pipe, a file, a socket), standard error, or a test's. One write() at a time; the wait
// for the output beside the signals comes before it and is the run's (run/wait.h).
// An output that is no regular file may still block inside write() after that wait said
// it had room (a terminal stopped by Ctrl-S, a pipe that takes fewer bytes than it is
// given), so its write() runs under the blocking guard, which cuts it short within
// kGuardIntervalMs. No new descriptor is opened for an output and no O_NONBLOCK flag is
// changed: reopening one would need /proc and the right to open the terminal or pipe
// (which another user does not have, and which on a pseudo-terminal's master opens a new
// terminal), and the flag belongs to a description the shell shares. A description the
// parent left non-blocking is written the same way. This floor only says what a write
// did; it never acts on it.
// May touch: the descriptor written to, the blocking guard's timer (armed around a write
// that may block); reads its kind (fstat) and, for a pipe, its size and what it holds.
#pragma once

#include <limits.h>

#include <cstddef>
#include <string_view>

// The most bytes a write to a pipe or FIFO that the system writes whole or not at all.
constexpr std::size_t kAtomicPipeWrite = PIPE_BUF;

// What one write did: `written` bytes went out (0 when it was cut short before any, or
// another writer took the room first: wait and write again), or it failed with `error`
// (EIO when the output took nothing at all).
struct WriteOutcome {
  std::size_t written = 0;
  int error = 0;
};

// One write() of `bytes` to `fd`, under the blocking guard where the output may block.
WriteOutcome WriteSome(int fd, std::string_view bytes);

// True when `fd` is a pipe or a FIFO.
bool IsPipe(int fd);

// The most bytes one write to the pipe or FIFO `fd` puts in whole: all it holds when it
// is empty, which such a write fills without waiting for the reader; else
// kAtomicPipeWrite, which the system writes whole or not at all.
std::size_t WholePipeWrite(int fd);

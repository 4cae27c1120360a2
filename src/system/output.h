// Writing bytes to an output on the descriptor given: standard output (a terminal, a
// pipe, a file, a socket), standard error, or a test's. One mechanism serves every user
// and every kind of output: before each write() the output is waited for beside the
// signals (WaitFor, POLLOUT), so that a signal is seen however long the output takes
// nothing; and since an output that is no regular file may still block inside write()
// after that wait (a terminal stopped by Ctrl-S that had said it had room, a pipe that
// takes fewer bytes than it is given), its write() runs under the blocking guard, which
// cuts it short within kGuardIntervalMs. No new descriptor is opened for an output and no
// O_NONBLOCK flag is changed: reopening one would need /proc and the right to open the
// terminal or pipe (which another user does not have, and which on a pseudo-terminal's
// master opens a new terminal), and the flag belongs to a description the shell shares.
// A description the parent left non-blocking is waited for the same way. This floor only
// says what stopped a write; it never acts on it.
// May touch: the descriptor written to; descriptors 0 to 2 (FillClosedStandardDescriptors).
#pragma once

#include <cstdint>
#include <string_view>

#include "system/signals.h"

// A deadline on the steady clock (SteadyMilliseconds), or none.
constexpr std::int64_t kNoDeadline = -1;

// How a write ended.
enum class WriteEnd : std::uint8_t {
  Written,    // every byte
  Signalled,  // a signal came first: `signal` says which, the bytes left are left
  TimedOut,   // the deadline passed with bytes left
  Failed,     // write() failed: `error` says why (EIO when the output took nothing)
};

struct WriteOutcome {
  WriteEnd end = WriteEnd::Written;
  Wake signal = Wake::Ready;
  int error = 0;
};

// Writes `bytes` to `fd` until all are written, a signal comes, `deadline` passes or a
// write fails; `bytes` is left holding what was not written.
WriteOutcome WriteAll(int fd, std::string_view& bytes, std::int64_t deadline);

// Opens /dev/null in place of each standard descriptor the caller closed, so that no file
// the program opens later can take its place (and be read as the keyboard, say). Returns
// false when standard output was one of them.
bool FillClosedStandardDescriptors();

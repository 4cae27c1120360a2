// Writing bytes to an output whole: standard output (the terminal, a pipe, a file) or
// standard error. Every writer of the program goes through here.
// May touch: the descriptor given; may end the run (WriteOut).
#pragma once

#include <string_view>

// The run's writes: all of `bytes` to `fd`. A write that a signal cuts short acts on a
// termination signal or the interrupt key (EndRunIfSignalled), then goes on; an output
// that is not ready (a descriptor left non-blocking) is waited for. Returns 0, or the
// errno of the failure that stopped it (EIO when the output took nothing).
int WriteOut(int fd, std::string_view bytes);

// The last writes of a run, once it is ending and may not end again: all of `bytes` to
// `fd` as far as the output takes them. Before each write the output is waited for, at
// most `waitMs` milliseconds (-1: as long as it takes), so that a stuck output (Ctrl-S,
// a stalled connection) holds the end up no longer than that; signals change nothing.
// False when the output failed or stayed stuck, and what was left is dropped.
bool WriteOutBeforeExit(int fd, std::string_view bytes, int waitMs);

// Writing bytes to an output whole: standard output (the terminal, a pipe, a file) or
// standard error. Every writer of the program goes through here.
// May touch: the descriptor given.
#pragma once

#include <string_view>

// Writes all of `bytes` to `fd`. A write cut short by a signal goes on; an output that
// is not ready (a descriptor left non-blocking) is waited for. Returns 0, or the errno of
// the failure that stopped it (EIO when the output took nothing).
int WriteOut(int fd, std::string_view bytes);

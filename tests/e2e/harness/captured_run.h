// The program run without a terminal, its standard output and standard error each read
// whole from a pipe, for the end-to-end tests of its text and CSV outputs: what a shell
// pipeline, a redirection or a cron job would get.
// May touch: the child it starts, in the directory it is given.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

struct CapturedRun {
  bool ended = false;   // false: the deadline passed and the child was killed
  bool exited = false;  // ended by exit(): `status` holds the exit status
  int status = 0;
  int signal = 0;       // ended by this signal
  std::string standardOutput;
  std::string standardError;
};

// The run's end and both of its outputs, for failure messages.
std::string Describe(const CapturedRun& run);

// The lines of `text`, each without its line feed (a last line without one counts too).
std::vector<std::string> Lines(const std::string& text);

// Each run has LANG=C.UTF-8 and no LC_ALL, LC_MESSAGES or LANGUAGE, so that the system's
// reasons read the same on every machine.

// Runs `program` with `arguments` in `directory`, standard input from `standardInput`
// (a path: "/dev/null", a file), and waits for its end within `deadline`.
CapturedRun RunCaptured(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& directory, const std::string& standardInput = "/dev/null",
                        std::chrono::milliseconds deadline = std::chrono::milliseconds(20000));

// Runs `program` in `directory` with standard input from /dev/null and both standard
// output and standard error on a pipe whose reader is gone before the program starts
// (`zentik 2>&1 | head` once head has ended): every write fails with EPIPE, or kills by
// SIGPIPE a program that does not ignore it.
CapturedRun RunIntoClosedPipe(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& directory,
                              std::chrono::milliseconds deadline = std::chrono::milliseconds(20000));

// An output that fails every write, in one of the ways a user meets: a pipe whose reader
// is gone (EPIPE, or SIGPIPE for a program that does not ignore it), a full device
// (/dev/full: ENOSPC), a file under a file-size limit of 0 (`ulimit -f 0`: EFBIG, or
// SIGXFSZ for a program that does not ignore it).
enum class FailingOutput { kClosedPipe, kFullDevice, kFileSizeLimit };

// Runs `program` in `directory` with standard input from /dev/null, standard output on
// the failing output, and standard error read whole.
CapturedRun RunIntoFailingOutput(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& directory, FailingOutput output,
                                 std::chrono::milliseconds deadline = std::chrono::milliseconds(20000));

}  // namespace e2e

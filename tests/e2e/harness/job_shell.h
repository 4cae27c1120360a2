// A tiny job-control shell for the end-to-end tests, so that a program can really stop on
// Ctrl-Z. The harness's child is a session leader whose process group has no parent in
// another group of the session, that is an orphaned group, and Linux drops the stop of
// SIGTSTP for those. Under the job shell the harness's child is the shell: it keeps the
// session, starts the program in a process group of its own, makes that group the
// terminal's foreground group, and like a shell takes the terminal back when the program
// stops and gives it again (then SIGCONT to the group) when the test sends the shell
// SIGCONT, as `fg` would. The shell ends as the program ended: the same exit status, or
// killed by the same signal.
// The shell is this test program itself, started again with ZENTIK_E2E_JOB_SHELL set; it
// never reaches the tests. May touch: the process it runs in, the pid file it is given.
#pragma once

#include <sys/types.h>

#include <string>

#include "harness/terminal_harness.h"

namespace e2e {

// `options` changed to run its program under the job shell, which writes the program's
// pid (decimal, once the program's group has the terminal) into `pidFile`.
RunOptions UnderJobShell(const RunOptions& options, const std::string& pidFile);

// The pid the shell wrote into `pidFile`, or -1 while it has written none.
pid_t ReadJobPid(const std::string& pidFile);

// The state letter of /proc/<pid>/stat ('R', 'S', 'T' stopped, 'Z' ...), '?' when it
// cannot be read.
char ProcessState(pid_t pid);

}  // namespace e2e

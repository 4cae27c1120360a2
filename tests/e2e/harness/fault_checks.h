// Checks shared by the end-to-end tests: the terminal state a run leaves behind, every
// byte the program sent held against the sequences its console may send, the peak memory
// of a running process, and the screen described for failure messages. Nothing here uses
// GoogleTest: each check answers with a text that is empty when all is well and
// otherwise says what is wrong.
// May touch: /proc of the process asked about.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "harness/terminal_harness.h"

namespace e2e {

// What is wrong with the terminal `modes` (the pty's termios now or at the end) and the
// emulator after a run: modes other than before the run, autowrap off, a pen that is not
// the default one, a hidden cursor. Empty when it is as it was found.
std::string TerminalProblems(TerminalHarness& h, const TerminalModes& modes);

// The first thing in `raw` that the console may not send, described with its offset and
// neighbourhood; empty when there is none. Allowed: UTF-8 text without C0 or C1 controls
// or DEL; CR, LF and BEL; and ESC only as the start of the console's own sequences:
// CSI ?7l, CSI ?7h, CSI ?25h, CSI 2J, CSI H, CSI row;col H, and SGR CSI 0[;p...]m whose
// parameters are 30-37, 40-47, 90-97 or 5.
std::string UndocumentedOutput(std::string_view raw);

// The peak resident memory (VmHWM) of process `pid` in KiB, -1 when it cannot be read.
long PeakMemoryKib(pid_t pid);

// The bytes process `pid` has read so far (rchar of /proc/<pid>/io), -1 when it cannot
// be read.
long long BytesRead(pid_t pid);

// The system call process `pid` is waiting in (SYS_ppoll, SYS_clock_nanosleep, ...), as
// /proc/<pid>/syscall tells it; -1 while it runs or when it cannot be read.
long WaitingSyscall(pid_t pid);

// What a process that sits in ppoll waits for: the one descriptor it watches and the
// events it asks for (read from its memory through /proc/<pid>/mem, which a test may do
// for its own descendants). `waiting` is false when the process is not in ppoll, or
// watches no descriptor (a pause) or more than one.
struct PollWait {
  bool waiting = false;
  int fd = -1;
  short events = 0;
};
PollWait WaitingPoll(pid_t pid);

// The process waits in ppoll for standard input to be readable: the keyboard wait.
bool WaitingForKeyboard(pid_t pid);
// The process waits in ppoll for a descriptor other than standard input to be
// readable: a FIFO (the log, zentik.cfg) being opened or read.
bool WaitingForFile(pid_t pid);
// The process waits in ppoll for an output to take more: a stuck write.
bool WaitingToWrite(pid_t pid);

// The screen as text and colours and whether the child still runs, for failure messages.
std::string Diagnosis(TerminalHarness& h);

}  // namespace e2e

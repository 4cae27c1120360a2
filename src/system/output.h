// Writing bytes whole to standard output (the terminal, a pipe, a file) or standard
// error; every writer of the program goes through here. A pipe, a FIFO or a terminal is
// written through a description of the run's own, opened again from /proc/self/fd
// without blocking, and a socket with MSG_DONTWAIT: a write never waits inside the
// system, and every wait for a slow output is a WaitFor beside the signals. A regular
// file is written as it is (its writes never wait for a reader). Where the description
// cannot be opened again, the descriptor is written as it is.
// May touch: file descriptors 0 to 2 (OpenOutputs), the descriptor written to.
#pragma once

#include <string_view>

// Makes the run's outputs ready, first of all: a standard descriptor the caller closed is
// filled with /dev/null, so that no file the program opens later can take its place (and
// be read as the keyboard, say); then standard output and standard error get their own
// descriptions. A closed standard output is a failure of its own, since nothing could be
// shown: it ends the run (StopOnWriteFailure).
void OpenOutputs();

// The report's line of a failed write to `fd`, in the program's own words: "zentik :
// écriture sur « la sortie standard » impossible : <reason>" (« la sortie d'erreur » for
// descriptor 2). The run goes on.
void ReportWriteFailure(int fd, int errorNumber);

// A failed write that ends the run: a signal that came meanwhile is acted on first (after
// a hangup the write fails, and the run ends by SIGHUP); else the report's line and
// kStatusSystemFailure.
[[noreturn]] void StopOnWriteFailure(int fd, int errorNumber);

// WriteOut, a failure ending the run through StopOnWriteFailure.
void WriteOutOrStop(int fd, std::string_view bytes);

// The run's writes: all of `bytes` to `fd` (1, 2, or a descriptor of a test). A slow
// output is waited for beside the signals, which are acted on (ActOnSignals: a signal may
// end the run there). Returns 0, or the errno of the failure that stopped it (EIO when
// the output took nothing).
int WriteOut(int fd, std::string_view bytes);

// The last writes of a run, once it is ending and may not end again: all of `bytes` to
// `fd` as far as the output takes them, waiting for a stuck output at most `waitMs`
// milliseconds at each stall (-1: as long as it takes), and at most kHurriedWaitMs once a
// signal has asked to end. Returns 0, or the errno of the failure (ETIMEDOUT when the
// output stayed stuck), and what was left is dropped.
int WriteOutBeforeExit(int fd, std::string_view bytes, int waitMs);

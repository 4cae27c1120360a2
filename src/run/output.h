// The run's writes to standard output, standard error or a test's descriptor, through the
// one write of the system's edge (system/output.h). While the run goes on, a signal that
// comes during a write is acted on (signal_actions.h: it may end the run, or stop the
// process for Ctrl-Z), and the write goes on after it. Once the run is ending, the same
// writes take the last writes' deadline: none, until a signal hurries the end.
// May touch: file descriptors 0 to 2 (OpenOutputs), the descriptor written to, the report.
#pragma once

#include <string_view>

// Makes the run's outputs ready, first of all: a standard descriptor the caller closed is
// filled with /dev/null. A closed standard output is a failure of its own, since nothing
// could be shown: it ends the run (StopOnWriteFailure).
void OpenOutputs();

// All of `bytes` to `fd` (1, 2, or a descriptor of a test). Returns 0, or the errno of
// the failure that stopped it (ETIMEDOUT when the last writes' deadline passed first).
// `bytes` is left holding what was not written, also when a signal ends the run on the
// way, so that the last writes can still send it.
int WriteOut(int fd, std::string_view& bytes);

// WriteOut, a failure ending the run through StopOnWriteFailure.
void WriteOutOrStop(int fd, std::string_view& bytes);

// A failed write that ends the run: a signal that came meanwhile is acted on first (after
// a hangup the write fails, and the run ends by SIGHUP); else the report's line, "écriture
// sur « la sortie standard » impossible : <reason>" (« la sortie d'erreur » for
// descriptor 2), and kStatusSystemFailure.
[[noreturn]] void StopOnWriteFailure(int fd, int errorNumber);

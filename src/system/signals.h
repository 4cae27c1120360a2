// Signals during the run, and the one way the program waits. From CatchSignals to
// ReleaseSignals every caught signal is blocked, except inside WaitFor, whose ppoll
// unblocks them for the wait alone: a signal that comes just before a wait is there when
// the wait begins and wakes it at once, one that comes during the wait wakes it, and one
// that comes while the program works waits for the next look (ActOnSignals). No other
// system call is ever interrupted. The handlers only note what came.
// Caught: every signal whose default action ends the process (one list, in signals.cpp)
// but the faults only a bug raises, which keep their default action and leave a core, and
// the two of a failed write, which are ignored from the start; the interrupt key
// (SIGINT); Ctrl-Z (SIGTSTP); continue (SIGCONT) and resize (SIGWINCH). A signal the
// parent left ignored (nohup, a shell's "&") stays ignored.
// May touch: the process's signal dispositions and mask; the terminal through
// terminal.h, for a stop; may end the run.
#pragma once

#include <cstdint>

// The last writes of a run wait for a stuck output at most this long once a signal has
// asked the run to end.
constexpr int kHurriedWaitMs = 250;

// First thing of all: a closed output (SIGPIPE) and a file-size limit (SIGXFSZ) show as a
// failed write, which is reported, instead of ending the process without a word.
void IgnoreWriteSignals();

void CatchSignals();
// Gives back the dispositions and the signal mask found; a signal still pending then
// acts as the parent would have it act.
void ReleaseSignals();

enum class Wake : std::uint8_t { Ready, TimedOut, Signal };

// Waits until `fd` is ready for `events` (fd -1: only for the time), at most `timeoutMs`
// milliseconds (-1: without limit). A caught signal wakes it: it is acted on
// (ActOnSignals, which may end the run) and Signal is returned, so that the caller can
// redraw when one is due and wait again. Ready also stands for an error or a hangup of
// `fd`, which the read or write that follows reports.
Wake WaitFor(int fd, short events, int timeoutMs);

// Takes in the signals that came while the program worked and acts on them: an ending
// signal ends the run by that signal, the interrupt key ends it with kStatusInterrupted,
// Ctrl-Z gives the terminal back and stops the process, which on continue takes the
// terminal again with a redraw due; continue and resize make a redraw due.
void ActOnSignals();

// True once after a continue or a resize: the whole screen is to be drawn again. The
// console asks at each of its operations; nothing here draws.
bool TakeRedrawDue();

// For the last writes of a run, which may not end it again: waits as WaitFor does, but a
// signal is only noted. Once an ending signal or the interrupt key has come, no wait
// lasts longer than kHurriedWaitMs. Returns Ready or TimedOut.
Wake WaitBeforeExit(int fd, short events, int timeoutMs);

// An ending signal noted during the last writes and not acted on (0: none).
int EndingSignalNoted();

// Ends the process by `signalNumber` with its default action; returns only when that
// does not end it.
void EndProcessBySignal(int signalNumber);

// Milliseconds on a steady clock, for a wait that goes on after a signal woke it.
std::int64_t SteadyMilliseconds();

// The signals of the run and the one wait beside them. This floor only notes and tells:
// the handlers note what came, the wait says what it found, and the floor above
// (run/signal_actions.h) decides what a signal does.
// From CatchSignals to ReleaseSignals every caught signal is blocked, except inside the
// wait, whose ppoll unblocks them for the wait alone: a signal that comes just before a
// wait is pending when the wait begins and wakes it at once, one that comes during the
// wait wakes it, and one that comes while the program works is found at the next wait
// (LookForSignals waits for nothing, only to find it). A wait whose descriptor is ready
// still looks for a pending signal before it says so, since ppoll gives a ready
// descriptor precedence: no amount of ready input hides a signal.
// Caught: every signal whose default action ends the process (one list, in signals.cpp)
// but the faults only a bug raises, which keep their default action and leave a core, and
// the two of a failed write, which are ignored from the start; the interrupt key
// (SIGINT); Ctrl-Z (SIGTSTP); continue (SIGCONT) and resize (SIGWINCH). A signal the
// parent left ignored (nohup, a shell's "&") stays ignored. SIGURG is the blocking
// guard's own (blocking_guard.h).
// May touch: the process's signal dispositions and mask, the blocking guard (prepared by
// CatchSignals, released by ReleaseSignals); the process's stop and end, when the floor
// above asks for them; reads the steady clock.
#pragma once

#include <cstdint>

// First thing of all: a closed output (SIGPIPE) and a file-size limit (SIGXFSZ) show as a
// failed write, which the run then names, instead of ending the process without a word.
void IgnoreWriteSignals();

// Catches the signals above, blocked outside the waits from now on, and prepares the
// blocking guard.
void CatchSignals();
// Gives back the dispositions and the signal mask found; a signal still pending then
// acts as the parent would have it act.
void ReleaseSignals();

// What a wait found. Each signal that came is told once; of several noted together, the
// most urgent first.
enum class Wake : std::uint8_t {
  Ready,      // the descriptor is ready, in error or hung up: the read or write that follows tells
  TimedOut,   // the time given passed first
  Ending,     // a signal whose default action ends the process (EndingSignalNumber says which)
  Interrupt,  // the interrupt key
  Suspend,    // Ctrl-Z
  Redraw,     // a continue or a resize: the whole screen is to be drawn again
  Failed,     // the wait itself failed; errno says why
};

// True for the wakes that tell of a signal.
constexpr bool IsSignal(Wake wake) {
  return wake == Wake::Ending || wake == Wake::Interrupt || wake == Wake::Suspend || wake == Wake::Redraw;
}

// What a wait waits for on its descriptor (poll's POLLIN and POLLOUT).
constexpr short kWaitToRead = 0x001;
constexpr short kWaitToWrite = 0x004;

// Waits until `fd` is ready for `events` (fd -1: only for the time), at most `timeoutMs`
// milliseconds (-1: without limit), or until a caught signal comes. Acts on nothing.
Wake WaitFor(int fd, short events, int timeoutMs);

// The signals that came while the program worked: a wait for nothing, that lasts no
// time. TimedOut when none came.
Wake LookForSignals();

// The last ending signal a wait told of; 0 when none did.
int EndingSignalNumber();

// ---- The process's own stop and end, for the floor that acts ----

// Stops the process as Ctrl-Z asks (SIGTSTP's default action) and returns once it is
// continued.
void StopProcessUntilContinued();

// Ends the process by `signalNumber` with its default action; returns only when that
// does not end it.
void EndProcessBySignal(int signalNumber);

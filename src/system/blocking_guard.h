// The blocking guard: an interval timer that cuts short a system call that may block
// inside the system after its wait said it would not. A write to a terminal that
// said it had room and was then stopped by Ctrl-S, to a pipe that takes fewer bytes than it
// is given, or a read whose byte another reader took first, can block in the kernel
// where no signal of the run reaches it (they are blocked outside the wait). While the
// guard is armed, its timer sends SIGURG every kGuardIntervalMs; SIGURG is caught without
// SA_RESTART and notes nothing, so the call returns what it did (a part of a write, or
// EINTR) and the caller waits beside the signals again. SIGURG is chosen because its
// default action is to be ignored and nothing else in the program uses it.
// May touch: SIGURG's disposition and mask, one timer of the process.
#pragma once

// How often an armed guard interrupts the call it guards: well within the quarter of a
// second in which an ending signal must be acted on.
constexpr int kGuardIntervalMs = 50;

// Installs SIGURG's handler and creates the timer; part of catching the signals. Without
// a timer (none could be created) the guard does nothing.
void PrepareBlockingGuard();
// Deletes the timer and gives SIGURG its disposition back.
void ReleaseBlockingGuard();

// Around one call that may block: the timer started, then stopped.
void ArmBlockingGuard();
void DisarmBlockingGuard();

// What a signal does to the run, once a wait has told of it (system/signals.h): an
// ending signal ends the run by that signal, the interrupt key ends it with
// kStatusInterrupted, and a continue or a resize makes a redraw due. Ctrl-Z is told back
// as a stop due: the stop itself gives the terminal back through its writer, which is
// the one wait's to do (run/wait.h). Once the run is ending (its last writes,
// BeginEnding), no signal ends it again: an ending signal or the interrupt key only
// hurries the last writes, which then wait for a stuck output at most kHurriedWaitMs in
// all. Nothing here writes or waits.
// May touch: the run's end (run_end.h); its own redraw due and last writes' deadline;
// reads the steady clock and the ending signal's number.
#pragma once

#include <cstdint>

#include "system/signals.h"

// How long the last writes of a run may wait for a stuck output once a signal has asked
// the run to end.
constexpr int kHurriedWaitMs = 250;

// Acts on a wake that tells of a signal (it may end the run); does nothing for any other.
// Returns true for Ctrl-Z while the run goes on: the process is to stop.
bool ActOn(Wake wake);

// True once after a continue, a resize or a stop: the whole screen is to be drawn again.
// The console asks at each of its operations; nothing here draws.
bool TakeRedrawDue();
void MakeRedrawDue();

// The run is ending: from now on signals only hurry it. `hurried` when a signal or the
// interrupt key ended it.
void BeginEnding(bool hurried);

// The deadline of the last writes on the steady clock: kNoDeadline while the run goes on
// or until a signal hurries its end.
constexpr std::int64_t kNoDeadline = -1;
std::int64_t LastWritesDeadline();

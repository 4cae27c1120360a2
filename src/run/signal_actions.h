// What a signal does to the run, once a wait has told of it (system/signals.h): an
// ending signal ends the run by that signal, the interrupt key ends it with
// kStatusInterrupted, Ctrl-Z gives the terminal back and stops the process, which on
// continue takes the terminal again with a redraw due; a continue or a resize makes a
// redraw due. Once the run is ending (its last writes, BeginEnding), no signal ends it
// again: an ending signal or the interrupt key only hurries the last writes, which then
// wait for a stuck output at most kHurriedWaitMs in all.
// May touch: the run's end (run_end.h), the keyboard's modes and the terminal's output
// for a stop, the process's stop.
#pragma once

#include <cstdint>
#include <string_view>

#include "system/signals.h"

// How long the last writes of a run may wait for a stuck output once a signal has asked
// the run to end.
constexpr int kHurriedWaitMs = 250;

// Acts on a wake that reports a signal; does nothing for any other.
void ActOn(Wake wake);

// Takes in the signals that came while the program worked and acts on them.
void ActOnSignals();

// True once after a continue, a resize or a stop: the whole screen is to be drawn again.
// The console asks at each of its operations; nothing here draws.
bool TakeRedrawDue();

// While the console holds the terminal: the bytes (the console's own sequences) that give
// it back before the process stops for Ctrl-Z, once the keyboard's modes are back, and
// those that take it again once it is continued, before the keyboard's modes are taken
// again and a redraw is due.
void HoldTerminalForStops(std::string_view leaveSequence, std::string_view returnSequence);
void EndTerminalHold();

// The run is ending: from now on signals only hurry it. `hurried` when a signal or the
// interrupt key ended it.
void BeginEnding(bool hurried);
bool RunEnding();

// The deadline of the last writes on the steady clock: kNoDeadline (system/output.h)
// while the run goes on or until a signal hurries its end.
std::int64_t LastWritesDeadline();

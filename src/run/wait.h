// The run's one wait. Every blocking call of the run waits here, beside the signals
// (WaitActing): the writer's flushes, the reads of a FIFO, the keyboard and the pauses.
// What a wait told of is acted on here and nowhere else (signal_actions.h says what a
// signal does); for Ctrl-Z the keyboard's modes are given back and the console's own
// leave sequence written through its writer, the process stops, and on continue the
// terminal is taken again with a redraw due.
// May touch: the keyboard's modes and the process's stop (Ctrl-Z), the terminal's writer
// held for the stop (its bytes written within kHurriedWaitMs); through the signals'
// actions, the run's end and the redraw due; reads the steady clock.
#pragma once

#include <cstdint>
#include <string_view>

#include "system/signals.h"

struct Writer;

// Waits until `fd` is ready for `events` (fd -1: only for the time) or `deadline` (on the
// steady clock; kNoDeadline: none) passes, the last writes' deadline included, acting on
// every signal that comes. Returns Ready, TimedOut or Failed (errno says why), or Redraw
// once a signal has made the screen's redraw due (the caller redraws, or waits again).
Wake WaitActing(int fd, short events, std::int64_t deadline);

// Takes in the signals that came while the program worked and acts on them.
void ActOnSignals();

// While the console holds the terminal: its writer, and the bytes (the console's own
// sequences) that give the terminal back before the process stops for Ctrl-Z, once the
// keyboard's modes are back, and those that take it again once it is continued.
void HoldTerminalForStops(Writer& terminal, std::string_view leaveSequence, std::string_view returnSequence);
void EndTerminalHold();

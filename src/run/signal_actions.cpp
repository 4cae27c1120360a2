#include "run/signal_actions.h"

#include "run/run_end.h"
#include "system/clock.h"
#include "system/output.h"
#include "system/terminal.h"

namespace {

struct SignalActions {
  bool redrawDue = false;
  bool terminalHeld = false;
  std::string_view leaveSequence;
  std::string_view returnSequence;
  bool ending = false;
  std::int64_t lastWritesDeadline = kNoDeadline;
};
SignalActions actions;

void Hurry() {
  const std::int64_t hurried = SteadyMilliseconds() + kHurriedWaitMs;
  if (actions.lastWritesDeadline == kNoDeadline || hurried < actions.lastWritesDeadline)
    actions.lastWritesDeadline = hurried;
}

// The terminal's sequences of a stop, as far as the output takes them at once. An ending
// signal or the interrupt key that comes meanwhile is kept in `kept`, to be acted on once
// the process is back.
void WriteAtOnce(std::string_view bytes, Wake& kept) {
  const std::int64_t deadline = SteadyMilliseconds() + kHurriedWaitMs;
  for (;;) {
    const WriteOutcome outcome = WriteAll(1, bytes, deadline);
    if (outcome.end != WriteEnd::Signalled) return;
    if (outcome.signal == Wake::Ending || outcome.signal == Wake::Interrupt) kept = outcome.signal;
  }
}

// Ctrl-Z: the terminal given back, the process stopped as the shell expects, and on
// continue the terminal taken again with a redraw due.
void Suspend() {
  Wake kept = Wake::Ready;
  if (actions.terminalHeld) {
    GiveKeyboardModesBack();
    WriteAtOnce(actions.leaveSequence, kept);
  }
  StopProcessUntilContinued();
  if (actions.terminalHeld) {
    WriteAtOnce(actions.returnSequence, kept);
    TakeKeyboardModes();
  }
  actions.redrawDue = true;
  ActOn(kept);
}

}  // namespace

void ActOn(Wake wake) {
  if (actions.ending) {
    if (wake == Wake::Ending || wake == Wake::Interrupt) Hurry();
    return;
  }
  switch (wake) {
    case Wake::Ending:
      EndRunBySignal(EndingSignalNumber());
    case Wake::Interrupt:
      EndRun(kStatusInterrupted);
    case Wake::Suspend:
      Suspend();
      return;
    case Wake::Redraw:
      actions.redrawDue = true;
      return;
    default:
      return;
  }
}

void ActOnSignals() {
  for (Wake wake = LookForSignals(); IsSignal(wake); wake = LookForSignals()) ActOn(wake);
}

bool TakeRedrawDue() {
  if (!actions.redrawDue) return false;
  actions.redrawDue = false;
  return true;
}

void HoldTerminalForStops(std::string_view leaveSequence, std::string_view returnSequence) {
  actions.terminalHeld = true;
  actions.leaveSequence = leaveSequence;
  actions.returnSequence = returnSequence;
}

void EndTerminalHold() { actions.terminalHeld = false; }

void BeginEnding(bool hurried) {
  actions.ending = true;
  if (hurried) Hurry();
}

bool RunEnding() { return actions.ending; }

std::int64_t LastWritesDeadline() { return actions.lastWritesDeadline; }

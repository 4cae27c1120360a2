/*
 * One shared record steers every wake: until BeginEnding a signal may end the run or make a redraw
 * due, afterwards it can only bring the last writes' deadline nearer.
 */
#include "run/signal_actions.h"

#include "run/run_end.h"
#include "system/clock.h"

namespace {

struct SignalActions {
  bool redrawDue = false;
  bool ending = false;
  std::int64_t lastWritesDeadline = kNoDeadline;
};
SignalActions actions;

void Hurry() {
  const std::int64_t hurried = SteadyMilliseconds() + kHurriedWaitMs;
  // kNoDeadline is -1, below any hurried time, so it is tested apart. A signal at 1000 ms sets
  // 1250; another at 1100 leaves it.
  if (actions.lastWritesDeadline == kNoDeadline || hurried < actions.lastWritesDeadline)
    actions.lastWritesDeadline = hurried;
}

}  // namespace

bool ActOn(Wake wake) {
  if (actions.ending) {
    if (wake == Wake::Ending || wake == Wake::Interrupt) Hurry();
    return false;
  }
  switch (wake) {
    case Wake::Ending:
      // Neither this call nor EndRun returns, so no case falls through.
      EndRunBySignal(EndingSignalNumber());
    case Wake::Interrupt:
      EndRun(kStatusInterrupted);
    case Wake::Suspend:
      return true;
    case Wake::Redraw:
      actions.redrawDue = true;
      return false;
    default:
      return false;
  }
}

bool TakeRedrawDue() {
  if (!actions.redrawDue) return false;
  actions.redrawDue = false;
  return true;
}

void MakeRedrawDue() { actions.redrawDue = true; }

void BeginEnding(bool hurried) {
  actions.ending = true;
  if (hurried) Hurry();
}

std::int64_t LastWritesDeadline() { return actions.lastWritesDeadline; }

// The one wait, and what it does with the signals it finds: each is acted on as
// signal_actions.h says, and a stop for Ctrl-Z is carried out here, through the writer
// of the terminal the console holds.
#include "run/wait.h"

#include "run/signal_actions.h"
#include "run/writer.h"
#include "system/clock.h"
#include "system/terminal.h"

namespace {

// The terminal held for a stop, and the stop under way: while the process stops, an
// ending signal or the interrupt key that comes is kept, to be acted on once it is back.
struct StopHold {
  Writer* terminal = nullptr;
  std::string_view leaveSequence;
  std::string_view returnSequence;
  bool stopping = false;
  Wake kept = Wake::Ready;
};
StopHold stopHold;

std::int64_t Earlier(std::int64_t a, std::int64_t b) {
  if (a == kNoDeadline) return b;
  if (b == kNoDeadline) return a;
  return a < b ? a : b;
}

int MillisecondsUntil(std::int64_t deadline) {
  if (deadline == kNoDeadline) return -1;
  const std::int64_t left = deadline - SteadyMilliseconds();
  return left > 0 ? static_cast<int>(left) : 0;
}

void ActOnWake(Wake wake);

// Ctrl-Z: the terminal given back, the process stopped as the shell expects, and on
// continue the terminal taken again with a redraw due. The console's sequences go out as
// far as the terminal takes them within kHurriedWaitMs.
void StopTheProcess() {
  stopHold.stopping = true;
  stopHold.kept = Wake::Ready;
  Writer* terminal = stopHold.terminal;
  if (terminal != nullptr) {
    GiveKeyboardModesBack();
    Put(*terminal, stopHold.leaveSequence);
    SendWithin(*terminal, SteadyMilliseconds() + kHurriedWaitMs);
  }
  StopProcessUntilContinued();
  if (terminal != nullptr) {
    Put(*terminal, stopHold.returnSequence);
    SendWithin(*terminal, SteadyMilliseconds() + kHurriedWaitMs);
    TakeKeyboardModes();
  }
  stopHold.stopping = false;
  MakeRedrawDue();
  ActOnWake(stopHold.kept);
}

void ActOnWake(Wake wake) {
  if (stopHold.stopping) {
    if (wake == Wake::Ending || wake == Wake::Interrupt) stopHold.kept = wake;
    return;
  }
  if (ActOn(wake)) StopTheProcess();
}

}  // namespace

Wake WaitActing(int fd, short events, std::int64_t deadline) {
  for (;;) {
    const Wake wake = WaitFor(fd, events, MillisecondsUntil(Earlier(deadline, LastWritesDeadline())));
    if (!IsSignal(wake)) return wake;
    ActOnWake(wake);
    if (wake == Wake::Redraw || wake == Wake::Suspend) return Wake::Redraw;
  }
}

void ActOnSignals() {
  for (Wake wake = LookForSignals(); IsSignal(wake); wake = LookForSignals()) ActOnWake(wake);
}

void HoldTerminalForStops(Writer& terminal, std::string_view leaveSequence, std::string_view returnSequence) {
  stopHold.terminal = &terminal;
  stopHold.leaveSequence = leaveSequence;
  stopHold.returnSequence = returnSequence;
}

void EndTerminalHold() { stopHold.terminal = nullptr; }

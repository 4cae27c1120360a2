// Catching signals, the wait beside them, and what a wait tells. A wait is one ppoll
// with the mask the parent left, so that the caught signals are unblocked during it only;
// a look for signals is a ppoll that waits for nothing and no time.
#include "system/signals.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <initializer_list>

#include "system/blocking_guard.h"
#include "system/clock.h"

static_assert(kWaitToRead == POLLIN && kWaitToWrite == POLLOUT, "the waits are poll's");

namespace {

// Every signal whose default action ends the process, but SIGINT (the interrupt key, its
// own case), SIGPIPE and SIGXFSZ (ignored: a closed output or a file-size limit shows as
// a failed write) and the faults only a bug raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP). The real-time signals end the process by default too.
constexpr int kEndingSignals[] = {SIGHUP,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM,
                                  SIGPROF, SIGXCPU, SIGSYS,  SIGPWR,  SIGSTKFLT, SIGIO};

bool IsEndingSignal(int signalNumber) {
  for (int ending : kEndingSignals)
    if (ending == signalNumber) return true;
  return signalNumber >= SIGRTMIN && signalNumber <= SIGRTMAX;
}

// What the handlers noted and no wait has told yet.
volatile sig_atomic_t notedEndSignal = 0;
volatile sig_atomic_t notedInterrupt = 0;
volatile sig_atomic_t notedSuspend = 0;
volatile sig_atomic_t notedRedraw = 0;

void OnEndingSignal(int signalNumber) { notedEndSignal = signalNumber; }
void OnInterrupt(int) { notedInterrupt = 1; }
void OnSuspend(int) { notedSuspend = 1; }
void OnRedraw(int) { notedRedraw = 1; }

struct SignalState {
  bool catching = false;
  int lastEndingSignal = 0;       // the last one told
  sigset_t caught;                // the signals handled here, blocked outside the waits
  sigset_t foundMask;             // the mask the parent left, given back at the end
  sigset_t waitMask;              // the one in effect inside a wait: that mask, the caught let in
  struct sigaction found[NSIG];   // each caught signal's disposition as found
};
SignalState signals;

// Keeps the disposition of `signalNumber` and adds it to the caught set, unless the
// parent left it ignored.
void Take(int signalNumber) {
  sigaction(signalNumber, nullptr, &signals.found[signalNumber]);
  if (signals.found[signalNumber].sa_handler == SIG_IGN) return;
  sigaddset(&signals.caught, signalNumber);
}

// Without SA_RESTART: a handler that runs inside the wait ends the wait.
void Install(int signalNumber, void (*handler)(int)) {
  if (!sigismember(&signals.caught, signalNumber)) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = signals.caught;
  action.sa_flags = 0;
  sigaction(signalNumber, &action, nullptr);
}

const sigset_t* WaitMask() { return signals.catching ? &signals.waitMask : nullptr; }

// One ppoll; -1 with errno EINTR when a signal came before or during it.
int Poll(int fd, short events, int timeoutMs) {
  pollfd watched{fd, events, 0};
  timespec timeout{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
  return ppoll(fd >= 0 ? &watched : nullptr, fd >= 0 ? 1 : 0, timeoutMs >= 0 ? &timeout : nullptr, WaitMask());
}

// The most urgent signal noted, taken; Ready when none was noted.
Wake TakeNoted() {
  if (notedEndSignal != 0) {
    signals.lastEndingSignal = notedEndSignal;
    notedEndSignal = 0;
    return Wake::Ending;
  }
  if (notedInterrupt != 0) {
    notedInterrupt = 0;
    return Wake::Interrupt;
  }
  if (notedSuspend != 0) {
    notedSuspend = 0;
    return Wake::Suspend;
  }
  if (notedRedraw != 0) {
    notedRedraw = 0;
    return Wake::Redraw;
  }
  return Wake::Ready;
}

}  // namespace

void IgnoreWriteSignals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void CatchSignals() {
  notedEndSignal = 0;
  notedInterrupt = 0;
  notedSuspend = 0;
  notedRedraw = 0;
  signals.lastEndingSignal = 0;
  sigemptyset(&signals.caught);
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
    if (IsEndingSignal(signalNumber)) Take(signalNumber);
  for (int signalNumber : {SIGINT, SIGTSTP, SIGCONT, SIGWINCH}) Take(signalNumber);
  // Blocked before the handlers are in place: none runs before the first wait. The waits
  // let them in whatever the parent blocked (a signal the parent blocked would otherwise
  // never reach a wait); the mask found comes back at the end.
  sigprocmask(SIG_BLOCK, &signals.caught, &signals.foundMask);
  signals.waitMask = signals.foundMask;
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
    if (sigismember(&signals.caught, signalNumber)) sigdelset(&signals.waitMask, signalNumber);
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
    if (IsEndingSignal(signalNumber)) Install(signalNumber, OnEndingSignal);
  Install(SIGINT, OnInterrupt);
  Install(SIGTSTP, OnSuspend);
  Install(SIGCONT, OnRedraw);
  Install(SIGWINCH, OnRedraw);
  PrepareBlockingGuard();
  signals.catching = true;
}

void ReleaseSignals() {
  if (!signals.catching) return;
  signals.catching = false;
  ReleaseBlockingGuard();
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
    if (sigismember(&signals.caught, signalNumber)) sigaction(signalNumber, &signals.found[signalNumber], nullptr);
  sigprocmask(SIG_SETMASK, &signals.foundMask, nullptr);
}

Wake WaitFor(int fd, short events, int timeoutMs) {
  const std::int64_t deadline = timeoutMs < 0 ? -1 : SteadyMilliseconds() + timeoutMs;
  for (;;) {
    Wake noted = TakeNoted();
    if (noted != Wake::Ready) return noted;
    int left = timeoutMs;
    if (deadline >= 0) {
      std::int64_t remaining = deadline - SteadyMilliseconds();
      left = remaining > 0 ? static_cast<int>(remaining) : 0;
    }
    int ready = Poll(fd, events, left);
    if (ready > 0) {
      // A signal may be pending beside the ready descriptor: a look lets it in.
      Poll(-1, 0, 0);
      return TakeNoted();
    }
    if (ready == 0) return Wake::TimedOut;
    if (errno != EINTR) return Wake::Failed;
    // EINTR: a caught signal, noted and told above, or the blocking guard's tick,
    // which notes nothing: the wait goes on for the time left.
  }
}

Wake LookForSignals() { return WaitFor(-1, 0, 0); }

int EndingSignalNumber() { return signals.lastEndingSignal; }

// SIGTSTP's default action stops the process while it is unblocked here; our handler is
// put back once it has been continued.
void StopProcessUntilContinued() {
  struct sigaction ours;
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);  // the process stops here until continued
  sigprocmask(SIG_BLOCK, &suspend, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

void EndProcessBySignal(int signalNumber) {
  signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
}

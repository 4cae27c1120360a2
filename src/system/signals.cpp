// Catching signals, the wait beside them, and acting on what came. A wait is one ppoll
// with the mask the parent left (so the caught signals are unblocked during it only);
// looking between waits is a ppoll that waits for nothing.
#include "system/signals.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cerrno>

#include "system/run_end.h"
#include "system/terminal.h"
#include "system/wait_window.h"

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

volatile sig_atomic_t pendingEndSignal = 0;
volatile sig_atomic_t pendingInterrupt = 0;
volatile sig_atomic_t pendingSuspend = 0;
volatile sig_atomic_t pendingRedraw = 0;

void OnEndingSignal(int signalNumber) { pendingEndSignal = signalNumber; }
void OnInterrupt(int) { pendingInterrupt = 1; }
void OnSuspend(int) { pendingSuspend = 1; }
void OnRedraw(int) { pendingRedraw = 1; }

struct SignalState {
  bool catching = false;
  sigset_t caught;                // the signals handled here, blocked outside the waits
  sigset_t waitMask;              // the mask the parent left: the one in effect inside a wait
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

void Install(int signalNumber, void (*handler)(int)) {
  if (!sigismember(&signals.caught, signalNumber)) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = signals.caught;
  action.sa_flags = 0;
  sigaction(signalNumber, &action, nullptr);
}

const sigset_t* WaitMask() { return signals.catching ? &signals.waitMask : nullptr; }

timespec TimeoutOf(int timeoutMs) {
  return timespec{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
}

// One ppoll; -1 with errno EINTR when a signal came before or during it.
int Poll(int fd, short events, int timeoutMs) {
  pollfd watched{fd, events, 0};
  timespec timeout = TimeoutOf(timeoutMs);
  return ppoll(fd >= 0 ? &watched : nullptr, fd >= 0 ? 1 : 0, timeoutMs >= 0 ? &timeout : nullptr, WaitMask());
}

// Ctrl-Z: the terminal is given back as far as the output takes it at once, the process
// stops as the shell expects, and on continue the terminal is taken again and a redraw
// is due. SIGTSTP is stopped by its default action while it is unblocked here.
void Suspend() {
  bool held = TerminalTaken();
  if (held) GiveTerminalBack(kHurriedWaitMs);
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
  if (held) TakeTerminal();
  pendingRedraw = 1;
}

// Acts on the signals the handlers noted.
void ActOnCaught() {
  if (pendingEndSignal != 0) {
    int signalNumber = pendingEndSignal;
    pendingEndSignal = 0;
    EndRunBySignal(signalNumber);
  }
  if (pendingInterrupt != 0) {
    pendingInterrupt = 0;
    EndRun(kStatusInterrupted);
  }
  if (pendingSuspend != 0) {
    pendingSuspend = 0;
    Suspend();
  }
}

}  // namespace

void IgnoreWriteSignals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void CatchSignals() {
  pendingEndSignal = 0;
  pendingInterrupt = 0;
  pendingSuspend = 0;
  pendingRedraw = 0;
  sigemptyset(&signals.caught);
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
    if (IsEndingSignal(signalNumber)) Take(signalNumber);
  for (int signalNumber : {SIGINT, SIGTSTP, SIGCONT, SIGWINCH}) Take(signalNumber);
  // Blocked before the handlers are in place: none runs before the first wait.
  sigprocmask(SIG_BLOCK, &signals.caught, &signals.waitMask);
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
    if (IsEndingSignal(signalNumber)) Install(signalNumber, OnEndingSignal);
  Install(SIGINT, OnInterrupt);
  Install(SIGTSTP, OnSuspend);
  Install(SIGCONT, OnRedraw);
  Install(SIGWINCH, OnRedraw);
  signals.catching = true;
}

void ReleaseSignals() {
  if (!signals.catching) return;
  signals.catching = false;
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
    if (sigismember(&signals.caught, signalNumber)) sigaction(signalNumber, &signals.found[signalNumber], nullptr);
  sigprocmask(SIG_SETMASK, &signals.waitMask, nullptr);
}

Wake WaitFor(int fd, short events, int timeoutMs) {
  if (timeoutMs < 0) BeforeIndefiniteWait();
  int ready = Poll(fd, events, timeoutMs);
  if (ready > 0) return Wake::Ready;
  if (ready == 0) return Wake::TimedOut;
  if (errno != EINTR) StopOnSystemFailure("attente de", "l'entrée ou de la sortie", errno);
  ActOnCaught();
  return Wake::Signal;
}

void ActOnSignals() {
  if (signals.catching) Poll(-1, 0, 0);  // what is pending reaches the handlers
  ActOnCaught();
}

bool TakeRedrawDue() {
  if (pendingRedraw == 0) return false;
  pendingRedraw = 0;
  return true;
}

Wake WaitBeforeExit(int fd, short events, int timeoutMs) {
  std::int64_t deadline = timeoutMs < 0 ? -1 : SteadyMilliseconds() + timeoutMs;
  for (;;) {
    bool hurried = pendingEndSignal != 0 || pendingInterrupt != 0;
    if (hurried) {
      std::int64_t hurriedDeadline = SteadyMilliseconds() + kHurriedWaitMs;
      if (deadline < 0 || hurriedDeadline < deadline) deadline = hurriedDeadline;
    }
    std::int64_t left = deadline < 0 ? -1 : deadline - SteadyMilliseconds();
    if (deadline >= 0 && left <= 0) return Wake::TimedOut;
    int ready = Poll(fd, events, static_cast<int>(left));
    if (ready > 0) return Wake::Ready;
    if (ready == 0 || errno != EINTR) return Wake::TimedOut;
  }
}

int EndingSignalNoted() { return pendingEndSignal; }

void EndProcessBySignal(int signalNumber) {
  signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
}

std::int64_t SteadyMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

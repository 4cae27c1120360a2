// The guard's timer repeats while it is armed: a tick that comes just before the call
// enters the kernel is followed by another.
#include "system/blocking_guard.h"

#include <signal.h>
#include <time.h>

namespace {

struct BlockingGuard {
  bool ready = false;
  timer_t timer{};
  struct sigaction found {};  // SIGURG's disposition as found
};
BlockingGuard guard;

void OnGuardTick(int) {}

void SetTimer(long intervalMs) {
  const timespec every{0, intervalMs * 1000000L};
  const itimerspec setting{every, every};
  timer_settime(guard.timer, 0, &setting, nullptr);
}

}  // namespace

void PrepareBlockingGuard() {
  struct sigaction action {};
  action.sa_handler = OnGuardTick;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGURG, &action, &guard.found);
  sigset_t tick;
  sigemptyset(&tick);
  sigaddset(&tick, SIGURG);
  sigprocmask(SIG_UNBLOCK, &tick, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGURG;
  guard.ready = timer_create(CLOCK_MONOTONIC, &event, &guard.timer) == 0;
}

void ReleaseBlockingGuard() {
  if (guard.ready) timer_delete(guard.timer);
  guard.ready = false;
  sigaction(SIGURG, &guard.found, nullptr);
}

void ArmBlockingGuard() {
  if (guard.ready) SetTimer(kGuardIntervalMs);
}

void DisarmBlockingGuard() {
  if (guard.ready) SetTimer(0);
}

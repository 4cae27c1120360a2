// Signals while the console runs. The handlers only set flags; the console acts on them
// at its next operation (ActOnPendingSignals, declared on the ground floor for the waits
// there too, as is EndRunIfSignalled), never inside a handler. Handlers
// are installed without SA_RESTART, so that a pause, a keyboard wait, an open, a read or
// a write returns to look. A signal that the parent left ignored (nohup, a shell's "&")
// stays ignored. SIGPIPE is ignored from the start to the very end, so that a closed
// output shows as a failed write, the report on standard error included.
#include <signal.h>
#include <unistd.h>

#include "console/console_internal.h"
#include "text/run_end.h"

namespace {

volatile sig_atomic_t pendingInterrupt = 0;
volatile sig_atomic_t pendingEndSignal = 0;
volatile sig_atomic_t pendingSuspend = 0;
volatile sig_atomic_t pendingRedraw = 0;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};

void OnInterrupt(int) { pendingInterrupt = 1; }
void OnEndingSignal(int signalNumber) { pendingEndSignal = signalNumber; }
void OnSuspend(int) { pendingSuspend = 1; }
void OnRedraw(int) { pendingRedraw = 1; }

// The dispositions the program found, given back by ReleaseSignals.
struct FoundDispositions {
  struct sigaction interrupt, suspend, resume, resize;
  struct sigaction ending[3];
};
FoundDispositions found;

// Installs `handler` for `signalNumber` and keeps what was there in `previous`; a signal
// that was ignored keeps being ignored.
void Install(int signalNumber, void (*handler)(int), struct sigaction& previous) {
  sigaction(signalNumber, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signalNumber, &action, nullptr);
}

// Ctrl-Z: the terminal is given back, the process stops as the shell expects, and on
// `fg` the modes are taken again and the whole screen is drawn from the model.
void Suspend() {
  SuspendTerminal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, nullptr);
  raise(SIGTSTP);
  struct sigaction ignored;
  Install(SIGTSTP, OnSuspend, ignored);
  pendingRedraw = 0;
  ResumeTerminal();
}

// The interrupt key: "^C" and a line end where the cursor is, then status 255. The model
// takes them; the terminal shows them as the console is stopped, as far as its output
// lets it, so that a stuck output cannot keep the run from ending.
[[noreturn]] void Interrupt() {
  ModelWriteByte('^');
  ModelWriteByte('C');
  ModelNewLine();
  EndRun(kStatusInterrupted);
}

// A termination signal or the interrupt key, when one is pending.
void EndIfEnding() {
  if (pendingEndSignal != 0) {
    int signalNumber = pendingEndSignal;
    pendingEndSignal = 0;
    EndRunBySignal(signalNumber);
  }
  if (pendingInterrupt != 0) {
    pendingInterrupt = 0;
    Interrupt();
  }
}

}  // namespace

void CatchSignals() {
  pendingInterrupt = 0;
  pendingEndSignal = 0;
  pendingSuspend = 0;
  pendingRedraw = 0;
  Install(SIGINT, OnInterrupt, found.interrupt);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) Install(kEndingSignals[i], OnEndingSignal, found.ending[i]);
  Install(SIGTSTP, OnSuspend, found.suspend);
  Install(SIGCONT, OnRedraw, found.resume);
  Install(SIGWINCH, OnRedraw, found.resize);
  signal(SIGPIPE, SIG_IGN);  // a closed output shows as a failed write instead
}

void ReleaseSignals() {
  sigaction(SIGINT, &found.interrupt, nullptr);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &found.ending[i], nullptr);
  sigaction(SIGTSTP, &found.suspend, nullptr);
  sigaction(SIGCONT, &found.resume, nullptr);
  sigaction(SIGWINCH, &found.resize, nullptr);
}

void ActOnPendingSignals() {
  EndIfEnding();
  if (pendingSuspend != 0) {
    pendingSuspend = 0;
    Suspend();
  }
  if (pendingRedraw != 0) {
    pendingRedraw = 0;
    RedrawTerminal();
  }
}

void EndRunIfSignalled() { EndIfEnding(); }

// Signals while the console runs. The handlers only set flags; the console acts on them
// at its next operation (HandlePendingSignals), never inside a handler. Handlers are
// installed without SA_RESTART so that a pause or a keyboard wait returns to look.
#include <signal.h>
#include <unistd.h>

#include "text/run_end.h"
#include "console/console_internal.h"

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

void Install(int signalNumber, void (*handler)(int)) {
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
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  Install(SIGTSTP, OnSuspend);
  pendingRedraw = 0;
  ResumeTerminal();
}

// The interrupt key: "^C" and a line end where the cursor is, then status 255.
void Interrupt() {
  ModelWriteByte('^');
  ModelWriteByte('C');
  ModelNewLine();
  PresentChanges();
  EndRun(kStatusInterrupted);
}

}  // namespace

void CatchSignals() {
  pendingInterrupt = 0;
  pendingEndSignal = 0;
  pendingSuspend = 0;
  pendingRedraw = 0;
  Install(SIGINT, OnInterrupt);
  for (int signalNumber : kEndingSignals) Install(signalNumber, OnEndingSignal);
  Install(SIGTSTP, OnSuspend);
  Install(SIGCONT, OnRedraw);
  Install(SIGWINCH, OnRedraw);
  signal(SIGPIPE, SIG_IGN);  // a closed output shows as a failed write instead
}

void ReleaseSignals() {
  signal(SIGINT, SIG_DFL);
  for (int signalNumber : kEndingSignals) signal(signalNumber, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
}

void HandlePendingSignals() {
  if (pendingEndSignal != 0) {
    int signalNumber = pendingEndSignal;
    pendingEndSignal = 0;
    EndRunBySignal(signalNumber);
  }
  if (pendingInterrupt != 0) {
    pendingInterrupt = 0;
    Interrupt();
  }
  if (pendingSuspend != 0) {
    pendingSuspend = 0;
    Suspend();
  }
  if (pendingRedraw != 0) {
    pendingRedraw = 0;
    RedrawTerminal();
  }
}

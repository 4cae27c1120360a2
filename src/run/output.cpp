/*
 * Sends bytes out through one retry loop that acts on signals between attempts; a failure comes
 * back as an errno or is reported and thrown as the run's end.
 */
#include "run/output.h"

#include <cerrno>

#include "run/report.h"
#include "run/run_end.h"
#include "run/signal_actions.h"
#include "system/output.h"

void OpenOutputs() {
  if (!FillClosedStandardDescriptors()) StopOnWriteFailure(1, EBADF);
}

// The deadline is asked for again on each turn, because a signal just acted on may have changed
// it.
int WriteOut(int fd, std::string_view& bytes) {
  for (;;) {
    const WriteOutcome outcome = WriteAll(fd, bytes, LastWritesDeadline());
    switch (outcome.end) {
      case WriteEnd::Written:
        return 0;
      case WriteEnd::TimedOut:
        return ETIMEDOUT;
      case WriteEnd::Failed:
        return outcome.error;
      case WriteEnd::Signalled:
        ActOn(outcome.signal);
        break;
    }
  }
}

void WriteOutOrStop(int fd, std::string_view& bytes) {
  const int error = WriteOut(fd, bytes);
  if (error != 0) StopOnWriteFailure(fd, error);
}

// Any descriptor but 2 is reported as standard output.
void StopOnWriteFailure(int fd, int errorNumber) {
  ActOnSignals();
  ReportFailure("écriture sur", fd == 2 ? "la sortie d'erreur" : "la sortie standard", errorNumber);
  EndRun(kStatusSystemFailure);
}

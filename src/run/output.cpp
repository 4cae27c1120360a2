// The writer's flush and the one wait. A flush waits for its output through the same
// wait as every other blocking call, so that a signal is seen however long the output
// takes nothing.
#include "run/output.h"

#include <cerrno>
#include <cstring>

#include "run/report.h"
#include "run/run_end.h"
#include "run/signal_actions.h"
#include "system/clock.h"
#include "system/output.h"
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

// Writes what is held, within `deadline`; 0, or the errno of what stopped it (ETIMEDOUT
// when the deadline passed first). What is written is no longer held, at every step, so
// that a signal that ends the run on the way leaves exactly the rest.
int Send(Writer& writer, std::int64_t deadline) {
  while (writer.start < writer.end) {
    const Wake wake = WaitActing(writer.fd, kWaitToWrite, deadline);
    if (wake == Wake::TimedOut) return ETIMEDOUT;
    if (wake == Wake::Failed) return errno;
    if (wake != Wake::Ready) continue;
    const WriteOutcome outcome = WriteSome(writer.fd, Held(writer));
    if (outcome.error != 0) return outcome.error;
    writer.start += outcome.written;
  }
  writer.start = 0;
  writer.end = 0;
  return 0;
}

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
    Send(*terminal, SteadyMilliseconds() + kHurriedWaitMs);
  }
  StopProcessUntilContinued();
  if (terminal != nullptr) {
    Put(*terminal, stopHold.returnSequence);
    Send(*terminal, SteadyMilliseconds() + kHurriedWaitMs);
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

void OpenOutputs() {
  if (!FillClosedStandardDescriptors()) StopOnWriteFailure(1, EBADF);
}

void StartWriter(Writer& writer, int fd) {
  writer.fd = fd;
  writer.start = 0;
  writer.end = 0;
  writer.broken = false;
}

// Bytes that fit the writer whole are never split: what is held is written first, so
// that what a signal leaves held ends where a piece formatted whole ends.
void Put(Writer& writer, std::string_view bytes) {
  if (bytes.size() <= writer.bytes.size() && writer.bytes.size() - writer.end < bytes.size()) Flush(writer);
  while (!bytes.empty()) {
    const std::size_t room = writer.bytes.size() - writer.end;
    const std::size_t count = bytes.size() < room ? bytes.size() : room;
    std::memcpy(writer.bytes.data() + writer.end, bytes.data(), count);
    writer.end += count;
    bytes.remove_prefix(count);
    if (!bytes.empty()) Flush(writer);
  }
}

char* Room(Writer& writer, std::size_t count) {
  if (writer.bytes.size() - writer.end < count) Flush(writer);
  return writer.bytes.data() + writer.end;
}

void Taken(Writer& writer, const char* end) { writer.end = static_cast<std::size_t>(end - writer.bytes.data()); }

std::string_view Held(const Writer& writer) {
  return std::string_view(writer.bytes.data() + writer.start, writer.end - writer.start);
}

// A broken output takes nothing more: what is held is dropped.
void Flush(Writer& writer) {
  if (writer.broken) {
    writer.start = writer.end = 0;
    return;
  }
  const int error = Send(writer, kNoDeadline);
  if (error == 0) return;
  writer.broken = true;
  writer.start = writer.end = 0;
  StopOnWriteFailure(writer.fd, error);
}

// Any descriptor but 2 is reported as standard output.
void StopOnWriteFailure(int fd, int errorNumber) {
  ActOnSignals();
  ReportFailure("écriture sur", fd == 2 ? "la sortie d'erreur" : "la sortie standard", errorNumber);
  EndRun(kStatusSystemFailure);
}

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

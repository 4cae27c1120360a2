// The system's edge tells what it found and never acts: the wait beside the signals
// (a pending signal is told even when the descriptor is ready), and the one write,
// which tells what it wrote or why it failed, and is cut short by the blocking guard
// when write() itself would block.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "system/clock.h"
#include "system/descriptor_write.h"
#include "system/signals.h"

namespace {

// A pipe whose two ends are closed with the test.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe2";
    read = ends[0];
    write = ends[1];
  }
  ~Pipe() {
    if (read >= 0) close(read);
    if (write >= 0) close(write);
  }
};

// Fills the pipe until a write would block, through a non-blocking description of its
// own of the write end.
void Fill(const Pipe& pipe, std::size_t leaveFree = 0) {
  int flags = fcntl(pipe.write, F_GETFL);
  fcntl(pipe.write, F_SETFL, flags | O_NONBLOCK);
  const std::string page(4096, 'x');
  while (write(pipe.write, page.data(), page.size()) > 0) {
  }
  // Room for `leaveFree` bytes again: reading frees whole pages of the pipe.
  std::string drained(leaveFree, '\0');
  if (leaveFree > 0 && ::read(pipe.read, drained.data(), drained.size()) <= 0) ADD_FAILURE() << "read";
  fcntl(pipe.write, F_SETFL, flags);
}

// The signals caught for one test, and given back after it.
struct CaughtSignals {
  CaughtSignals() { CatchSignals(); }
  ~CaughtSignals() { ReleaseSignals(); }
};

TEST(WaitTest, ASignalPendingBesideAReadyDescriptorIsToldFirst) {
  struct Case {
    const char* name;
    int signalNumber;
    Wake told;
  } cases[] = {
      {"an ending signal", SIGTERM, Wake::Ending},
      {"a hangup", SIGHUP, Wake::Ending},
      {"the interrupt key", SIGINT, Wake::Interrupt},
      {"Ctrl-Z", SIGTSTP, Wake::Suspend},
      {"a resize", SIGWINCH, Wake::Redraw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaughtSignals caught;
    Pipe input;
    ASSERT_EQ(write(input.write, "x", 1), 1);  // always ready to read
    raise(c.signalNumber);                     // blocked outside the wait: pending
    EXPECT_EQ(WaitFor(input.read, POLLIN, -1), c.told);
    // Told once: the descriptor is ready again, and nothing else came.
    EXPECT_EQ(WaitFor(input.read, POLLIN, -1), Wake::Ready);
    if (c.told == Wake::Ending) {
      EXPECT_EQ(EndingSignalNumber(), c.signalNumber);
    }
  }
}

TEST(WaitTest, ALookFindsWhatCameAndLastsNoTime) {
  CaughtSignals caught;
  EXPECT_EQ(LookForSignals(), Wake::TimedOut);
  raise(SIGUSR1);
  raise(SIGINT);
  // Each told once, in whatever order they are let in.
  const Wake first = LookForSignals();
  const Wake second = LookForSignals();
  EXPECT_TRUE((first == Wake::Ending && second == Wake::Interrupt) ||
              (first == Wake::Interrupt && second == Wake::Ending));
  EXPECT_EQ(LookForSignals(), Wake::TimedOut);
  EXPECT_EQ(EndingSignalNumber(), SIGUSR1);
}

TEST(WriteTest, EachWayAWriteEnds) {
  struct Case {
    const char* name;
    void (*prepare)(Pipe&);
    std::size_t written;
    int error;
  } cases[] = {
      {"everything written", [](Pipe&) {}, 6, 0},
      // A full pipe: write() would wait inside the system, with every signal blocked; the
      // guard cuts it short, nothing written and no failure, for the caller to wait again.
      {"a full pipe", [](Pipe& p) { Fill(p); }, 0, 0},
      {"a pipe whose reader is gone",
       [](Pipe& p) {
         close(p.read);
         p.read = -1;
       },
       0, EPIPE},
  };
  signal(SIGPIPE, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaughtSignals caught;
    Pipe output;
    c.prepare(output);
    const std::int64_t start = SteadyMilliseconds();
    const WriteOutcome outcome = WriteSome(output.write, "a row\n");
    EXPECT_EQ(outcome.written, c.written);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_LT(SteadyMilliseconds() - start, 1000);
  }
}

// The pipe says it has room, then takes fewer bytes than it is given: write() would wait
// inside the system with every signal blocked. The guard cuts it short, and the part that
// fitted is told.
TEST(WriteTest, TheGuardCutsShortAWriteThatWouldBlock) {
  CaughtSignals caught;
  Pipe output;
  Fill(output, 4096);
  const std::string rows(64 * 1024, 'r');
  const std::int64_t start = SteadyMilliseconds();
  const WriteOutcome outcome = WriteSome(output.write, rows);
  EXPECT_EQ(outcome.written, 4096u);
  EXPECT_EQ(outcome.error, 0);
  EXPECT_LT(SteadyMilliseconds() - start, 1000);
}

}  // namespace

// The console's pauses, as the program takes them: nanosleep, cut short by a signal only
// to act on it, then resumed for what is left; and none when no terminal shows the
// screen, for nobody would see what the pause is for.
#include <time.h>

#include <cerrno>

#include "console/console_internal.h"

void SleepMs(std::uint16_t milliseconds) {
  if (milliseconds == 0 || !TerminalActive()) return;
  timespec remaining{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) ActOnPendingSignals();
}

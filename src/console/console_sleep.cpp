// The console's pauses, as the program takes them: a wait beside the signals for the
// time asked, which a signal cuts short only to be acted on, and none when no terminal
// shows the screen, for nobody would see what the pause is for.
#include "console/console_internal.h"
#include "run/wait.h"
#include "system/clock.h"

void SleepMs(std::uint16_t milliseconds) {
  if (milliseconds == 0 || !TerminalActive()) return;
  const std::int64_t end = SteadyMilliseconds() + milliseconds;
  while (WaitActing(-1, 0, end) == Wake::Redraw) RedrawIfDue();
}

// The system clock and local time: today's date for the "/A" switch, and the local form
// of a file's modification time for the configuration stamp.
// May touch: the clock and the time zone; Today may end the run.
#pragma once

#include <cstdint>
#include <ctime>

struct LocalTime {
  int day = 0;     // 1-31
  int month = 0;   // 1-12
  std::int64_t year = 0;  // four digits (a file time far off may hold more)
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
};

// `moment` in local time; false when it has no local form.
bool LocalTimeOf(std::time_t moment, LocalTime& local);

// Now, in local time. A clock that cannot be read ends the run (StopOnSystemFailure).
LocalTime Today();

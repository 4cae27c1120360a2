// The system clock and local time: today's date for the "/A" switch and the day the page
// was made, the local time and its offset from UTC for a mail's Date:, the local form of
// a file's modification time for the configuration stamp, and a steady clock for waits.
// May touch: the clock and the time zone.
#pragma once

#include <cstdint>
#include <ctime>

struct LocalTime {
  int day = 0;     // 1-31
  int month = 0;   // 1-12
  std::int64_t year = 0;  // four digits (a file time far off may hold more)
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-60
  int weekday = 0;           // 0 Sunday to 6 Saturday
  int minutesFromUtc = 0;    // the zone's offset: local time minus UTC
};

// Reads the time zone (TZ, or the system's zone file) once, before the signals are
// caught: its file is read only here, so that no later call of the run can wait on it.
void ReadTimeZone();

// `moment` in local time; false when it has no local form.
bool LocalTimeOf(std::time_t moment, LocalTime& local);

// Now, in local time; false, errno saying why, when the clock cannot be read.
bool Today(LocalTime& local);

// Milliseconds on a steady clock, for a wait that goes on after a signal woke it.
std::int64_t SteadyMilliseconds();

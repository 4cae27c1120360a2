/*
 * Wraps the C library's time calls: Today takes the current second and hands it to LocalTimeOf,
 * which splits it into local fields.
 */
#include "system/clock.h"

#include <time.h>

#include <cerrno>

void ReadTimeZone() { tzset(); }

bool LocalTimeOf(std::time_t moment, LocalTime& local) {
  std::tm parts{};
  if (localtime_r(&moment, &parts) == nullptr) return false;
  local.day = parts.tm_mday;
  local.month = parts.tm_mon + 1;
  // Widened before 1900 is added, so that a tm_year near the top of int cannot overflow.
  local.year = static_cast<std::int64_t>(parts.tm_year) + 1900;
  local.hour = parts.tm_hour;
  local.minute = parts.tm_min;
  local.second = parts.tm_sec;
  local.weekday = parts.tm_wday;
  local.minutesFromUtc = static_cast<int>(parts.tm_gmtoff / 60);
  return true;
}

bool Today(LocalTime& local) {
  errno = 0;
  std::time_t now = std::time(nullptr);
  if (now != static_cast<std::time_t>(-1) && LocalTimeOf(now, local)) return true;
  // A failure that left errno at 0 still gets a reason here.
  if (errno == 0) errno = EOVERFLOW;
  return false;
}

std::int64_t SteadyMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

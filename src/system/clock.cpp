#include "system/clock.h"

#include <cerrno>

#include "system/run_end.h"

bool LocalTimeOf(std::time_t moment, LocalTime& local) {
  std::tm parts{};
  if (localtime_r(&moment, &parts) == nullptr) return false;
  local.day = parts.tm_mday;
  local.month = parts.tm_mon + 1;
  local.year = static_cast<std::int64_t>(parts.tm_year) + 1900;
  local.hour = parts.tm_hour;
  local.minute = parts.tm_min;
  return true;
}

LocalTime Today() {
  errno = 0;
  std::time_t now = std::time(nullptr);
  LocalTime local;
  if (now == static_cast<std::time_t>(-1) || !LocalTimeOf(now, local))
    StopOnSystemFailure("lecture de", "l'horloge du système", errno != 0 ? errno : EOVERFLOW);
  return local;
}

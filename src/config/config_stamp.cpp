#include "config/config_stamp.h"

#include <sys/stat.h>

#include <cerrno>

#include "text/run_end.h"
#include "config/settings.h"
#include "text/number_format.h"

void StoreConfigStamp(std::time_t modified) {
  settings.cfgDateText.Clear();
  settings.cfgTimeText.Clear();
  std::tm local{};
  if (localtime_r(&modified, &local) == nullptr) return;
  settings.cfgDateText.Append(FormatInteger(local.tm_mday, 0).View());
  settings.cfgDateText.Append('/');
  settings.cfgDateText.Append(FormatInteger(local.tm_mon + 1, 0).View());
  settings.cfgDateText.Append('/');
  settings.cfgDateText.Append(FormatInteger(static_cast<std::int64_t>(local.tm_year) + 1900, 0).View());
  settings.cfgTimeText.Append(FormatInteger(local.tm_hour, 0).View());
  settings.cfgTimeText.Append(local.tm_min < 10 ? ":0" : ":");
  settings.cfgTimeText.Append(FormatInteger(local.tm_min, 0).View());
}

void StoreConfigStamp(const TextFile& file) {
  struct stat status;
  if (fstat(file.fd, &status) != 0) StopOnFileFailure("lecture de la date de", file.name.View(), errno);
  StoreConfigStamp(status.st_mtime);
}

/*
 * Turns the configuration file's modification time into the two stamp texts, clearing both before
 * the conversion so that a failed one leaves no old stamp.
 */
#include "config/config_stamp.h"

#include "config/settings.h"
#include "system/clock.h"
#include "text/number_format.h"

void StoreConfigStamp(std::time_t modified) {
  settings.cfgDateText.Clear();
  settings.cfgTimeText.Clear();
  LocalTime local;
  if (!LocalTimeOf(modified, local)) return;
  settings.cfgDateText.Append(FormatInteger(local.day, 0).View());
  settings.cfgDateText.Append('/');
  settings.cfgDateText.Append(FormatInteger(local.month, 0).View());
  settings.cfgDateText.Append('/');
  settings.cfgDateText.Append(FormatInteger(local.year, 0).View());
  settings.cfgTimeText.Append(FormatInteger(local.hour, 0).View());
  // The separator pads the minute: 9:05 gets ":0" then "5", while 9:10 gets ":" then "10".
  settings.cfgTimeText.Append(local.minute < 10 ? ":0" : ":");
  settings.cfgTimeText.Append(FormatInteger(local.minute, 0).View());
}

void StoreConfigStamp(const TextFile& file) { StoreConfigStamp(LastModified(file)); }

// The stamp of the configuration file: the date and time of its last change, as the
// configuration summary shows them (5/3/1992 and 9:05, local time).
// May touch: settings.cfgDateText and settings.cfgTimeText, the report (a file's time
// that cannot be read, as the run ends); reads the file's time and the time zone through
// the system's edge.
#pragma once

#include <ctime>

#include "run/line_reader.h"

// Fills cfgDateText (day/month/four-digit year, no leading zeros) and cfgTimeText (hour
// without a leading zero, two-digit minutes) from `modified`, in local time. Leaves both
// empty when the time has no local form.
void StoreConfigStamp(std::time_t modified);

// The same from the last modification of the open `file`; a failure to read it ends the
// run through StopOnFileFailure.
void StoreConfigStamp(const TextFile& file);

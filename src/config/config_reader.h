// Reading and validating zentik.cfg (or the file that --config names) into Settings and
// ZoneTable, and what the command line puts in place of the file's: the dates ("/A",
// --du, --au) and the log (--log).
// Every fault found in the file ends the run through FatalStop with its French message.
// May touch: configFile, lineBuffer, settings, zoneTable; reads configRequest and the
// clock.
#pragma once

#include "calendar/period.h"
#include "run/line_reader.h"
#include "system/c_path.h"

// What the command line asks of the configuration reader, set by the driver before
// ReadConfig.
struct ConfigRequest {
  bool today = false;          // "/A": both dates of the range become today's, once tested
  PeriodDay startDate;  // --du: replaces field 6 once tested; empty text: not given
  PeriodDay endDate;    // --au: replaces field 7 once tested; empty text: not given
  // --config: the configuration file, a Linux path, in place of zentik.cfg of the current
  // folder; a relative log path in it is then taken from its folder. Empty: not given.
  BoundedString<kPathCapacity> configPath;
  // --log: the log, a Linux path, in place of field 1 once that has passed its test.
  BoundedString<kPathCapacity> logPath;
};

extern ConfigRequest configRequest;

// The configuration file, open from OpenConfig to CloseConfig.
extern TextFile configFile;

// Opens zentik.cfg, or the file of --config; returns only when it is open and has data.
void OpenConfig();
// Reads the seven fields and the zone line, puts the command line's dates in place of the
// file's and checks the range again, and takes the log and the folder of a relative log
// path from the command line; returns only when all are valid.
// Leaves the file after the zone line and lineBuffer empty.
void ReadConfig();
// Closes the configuration file.
void CloseConfig();

// Reading and validating zentik.cfg (or the file that --config names) into Settings and
// ZoneTable, and what the command line puts in place of the file's: the dates ("/A",
// --du, --au) and the log (--log).
// Every fault found in the file ends the run through FatalStop with its French message,
// and a report line that names the file and, as a rule, the line and what was expected
// there.
// May touch: configFile, lineBuffer, settings, zoneTable, configRequest.configPath (the
// file found in the folder --config names), the report; reads configRequest, the file
// system (the name looked for in a folder, in either letter case), the file's time and
// the clock ("/A", whose failure ends the run through StopOnSystemFailure).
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

// Opens zentik.cfg of the current folder or of the folder --config names (in another
// letter case, as ZENTIK.CFG, when nothing has that name), or the file --config names;
// returns only when it is open and has data.
void OpenConfig();
// Keeps the file's stamp, reads the seven fields and the zone line, puts the command
// line's dates in place of the file's and checks the range again, and takes the log and
// the folder of a relative log path from the command line; returns only when all are
// valid.
// Leaves the file after the zone line and lineBuffer empty.
void ReadConfig();
// Closes the configuration file.
void CloseConfig();

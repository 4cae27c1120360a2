// Settings and ZoneTable: the configuration of the run. ReadConfig fills both once;
// every later phase only reads them.
#pragma once

#include <cstddef>

#include "calendar/period.h"
#include "system/c_path.h"
#include "text/bounded_string.h"

struct Settings {
  BoundedString<10> cfgDateText;  // last change of zentik.cfg: 5/3/1992
  BoundedString<5> cfgTimeText;   // and its time: 9:05
  BoundedString<40> logPath;      // the Qmodem log, as written
  bool logPathCut = false;        // its line held more than 40 characters (said in the report)
  // The folder a relative log path is taken from: that of the configuration file when the
  // command line names one (--config); empty: the current folder.
  BoundedString<kPathCapacity> configFolder;
  // The log named on the command line (--log), a Linux path taken as it is, in place of
  // logPath once that has passed its test; empty: logPath names the log.
  BoundedString<kPathCapacity> commandLineLog;
  BoundedString<3> prefix;        // own zone prefix, 2 or 3 characters
  double unitPrice = 0;           // francs per telephone unit, without VAT
  double vatRate = 0;             // percent
  bool usDateFormat = false;      // the log writes month/day/year
  PeriodDay startDate;            // the first day analysed, DD/MM/YY
  PeriodDay endDate;              // the last one
  // The calls are chosen by their real dates (the log's two-digit year by the century
  // rule), as --du or --au given with a four-digit year asks; else by the two-digit keys.
  bool realDates = false;
};

constexpr std::size_t kZoneCount = 20;

// The zones contiguous to the own zone. Filled from entry 1 without gaps; every entry
// after the last code is empty. Readers stop at the first empty entry or after entry 20.
struct ZoneTable {
  BoundedString<3> entries[kZoneCount];  // entries[0] is entry 1
};

extern Settings settings;
extern ZoneTable zoneTable;

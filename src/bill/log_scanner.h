// Scanning the Qmodem log for the calls made in the period of the settings: call after
// call, the four texts of each, for the charging (the driver's scan hands each charged
// call to the totals and to the chosen output).
// May touch: the log file (opened through OpenDosPath or OpenLinuxPath), lineBuffer,
// totals.linesRead; reads settings.logPath, configFolder, commandLineLog, usDateFormat,
// startDate and endDate. Stops the run through FatalStop when the log cannot be opened,
// has no data, or ends while a call's end is sought.
#pragma once

#include "bill/call_charging.h"
#include "run/line_reader.h"

// The log while it is open, from OpenLog to CloseLog (tests may set its readSize).
extern TextFile logFile;

// Opens the log in force (settings.commandLineLog, else settings.logPath); returns only
// when it is open and has data.
void OpenLog();

// Zeroes totals, before the first line is read.
void StartScan();

// Reads the log on to the next call whose connection line is dated inside the period and
// fills `call` with its texts, counting every line read; false when the log has ended
// first (a connection line as its last line is no call).
bool ScanToNextCall(CallRecord& call);

// Closes the log; does nothing when it is not open.
void CloseLog();

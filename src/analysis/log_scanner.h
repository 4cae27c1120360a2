// Scanning the Qmodem log for the calls made in the date range of the settings, having
// each charged by ChargeCall and adding the results into Totals.
// May touch: the log file (opened through OpenDosPath or OpenLinuxPath), lineBuffer,
// totals (through RecordCall, which also lists the call when the list of calls is
// started, and adds it into the breakdown when one is started); reads settings.logPath,
// configFolder, commandLineLog, usDateFormat, startDate and endDate. Stops the run
// through FatalStop when the log cannot be opened, has no data, or ends while a call's
// end is sought.
#pragma once

#include "run/line_reader.h"

// The log while it is open, from OpenLog to CloseLog (tests may set its readSize).
extern TextFile logFile;

// Opens the log in force (settings.commandLineLog, else settings.logPath); returns only
// when it is open and has data.
void OpenLog();

// Zeroes totals and reads the log to its end, charging each call whose connection line
// is dated inside the range and handing it to RecordCall.
void ScanLog();

// Closes the log; does nothing when it is not open.
void CloseLog();

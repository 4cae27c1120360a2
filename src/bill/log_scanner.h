// Scanning the Qmodem log for the calls made in the period of the settings: call after
// call, the four texts of each, for the charging (ScanLog, outputs/chosen_output.h, hands
// each charged call to the totals and to the chosen output).
// May touch: the log file (opened through OpenDosPath or OpenLinuxPath), lineBuffer,
// totals (all zeroed by StartScan, then linesRead), the report (where the log was looked
// for and why it could not be opened, the note of a number cut to 20 digits); reads
// settings.logPath, logPathCut, configFolder, commandLineLog, usDateFormat, realDates,
// startDate and endDate. Stops the run through FatalStop when the log cannot be opened,
// is a terminal, has no data, or ends while a call's end is sought; a failed read ends it
// through StopOnFileFailure, more than 2^31 - 1 lines through StopOnLimitExceeded, and the
// signals acted on between blocks may end it too.
#pragma once

#include "bill/call_charging.h"
#include "run/line_reader.h"

// The log while it is open, from OpenLog to CloseLog (tests may set its readSize).
extern TextFile logFile;

// Opens the log in force (settings.commandLineLog, else settings.logPath); returns only
// when it is open and has data. Otherwise the screen's message names the log in force,
// and the report where it was looked for and why it could not be opened.
void OpenLog();

// Zeroes totals and the scan's one note of a cut number, before the first line is read.
void StartScan();

// Reads the log on to the next call whose connection line is dated inside the period and
// fills `call` with its texts, counting every line read; false when the log has ended
// first (a connection line as its last line is no call). The first number of the run
// longer than 20 digits adds its note to the report.
bool ScanToNextCall(CallRecord& call);

// Once the last call is scanned: the count of the calls noted without their end line,
// when more came than the report lists, and the note of a log none of whose lines
// carried "Connected With" where the scan looks for it.
void EndScan();

// Closes the log; does nothing when it is not open.
void CloseLog();

// Scanning the Qmodem log for the calls in the date range and adding them into Totals.
#pragma once

void OpenLog();
void ScanLog();
void CloseLog();

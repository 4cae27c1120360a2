#include "analysis/log_scanner.h"

void OpenLog() {}
void ScanLog() {}
void CloseLog() {}

// The results of the scan and the bill in the Analyse frame.
#pragma once

void ShowResults();

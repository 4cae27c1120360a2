#include "analysis/results_display.h"

void ShowResults() {}

#include "analysis/totals.h"

Totals totals;

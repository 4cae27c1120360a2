// The results of the scan and the bill in the Analyse frame: lines read and time on line
// on row 16, the calls in the left inner frame, the units in the right one, and the bill
// without and with VAT on row 22.
// May touch: the console (cursor, colours, text); reads totals and settings.vatRate.
// Ends the run through StopOnLimitExceeded when the amount with VAT does not fit 32 bits.
#pragma once

#include <cstdint>

#include "text/bounded_string.h"

// Writes the results at their fixed places, white, the bill light red, and leaves the
// normal colours in effect.
void ShowResults();

// The time on line, `totalSeconds` from 0 on (the totals never go below it), as
// hours:minutes:seconds: the hours right-aligned in 4 columns with at least two digits,
// minutes and seconds in two digits each. Hours from 10,000 on take more columns.
BoundedString<16> DurationText(std::int32_t totalSeconds);

// The VAT rate as the bill shows it: two decimals, the point made a comma and trailing
// zeros dropped when the rate has two digits before the point (18,6; 19; 19,05), and left
// as it is otherwise (5.50; 0.00).
BoundedString<16> VatText(double vatRate);

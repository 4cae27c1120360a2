// The results of the scan and the bill in the Analyse frame: lines read and time on line
// on row 16, the calls in the left inner frame, the units in the right one, and the bill
// without and with VAT on row 22.
// May touch: the console (cursor, colours, text); reads totals and settings.vatRate.
#pragma once


// Writes the results at their fixed places, white, the bill light red, and leaves the
// normal colours in effect.
void ShowResults();

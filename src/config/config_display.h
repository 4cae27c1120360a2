// The configuration summary in the Configuration frame (rows 6 to 13, from column 5).
// May touch: the console; reads settings and zoneTable.
#pragma once

// Writes the stamp, the log path in force (cut with "…" before column 77), the date
// format, the range, the prefix, the unit price, the VAT rate and the contiguous zones in
// light grey on the normal background, and restores the normal colours. The cursor is
// left after the zone list on row 13.
void ShowConfig();

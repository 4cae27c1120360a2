// How many columns a terminal gives a character: two for a wide one (most of CJK, many
// emoji), none for a combining mark or a format character, one for the others, as the C
// library's tables of Unicode (the C.UTF-8 locale's) say. A terminal draws with the same
// tables.
// May touch: reads the C.UTF-8 locale's character tables (ReadCharacterWidths).
#pragma once

// Reads the tables once, before the signals are caught, so that no later call of the
// run can wait on their file. Without them (no C.UTF-8 locale on the system), every
// character but a combining diacritical mark (U+0300 to U+036F) takes one column.
void ReadCharacterWidths();

// The columns of `codePoint` (0, 1 or 2); a control character takes none.
int ColumnsOfCharacter(char32_t codePoint);

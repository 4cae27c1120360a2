// The report on standard error: lines the driver writes once the terminal is given back,
// in UTF-8. They give the reason of an untested failure, and notes that say what a fatal
// message or a cut screen cannot (which Linux paths were looked for, the size of the
// terminal). The lines are kept here, in place, until then.
// May touch: nothing but the report itself.
#pragma once

#include <string_view>

#include "text/bounded_string.h"

using ReportLine = BoundedString<512>;

// Appends code-page-437 bytes (a path read from a file, a CP437 message) as UTF-8, each
// byte as its glyph, so that no byte of a file reaches the terminal as a control
// character.
void AppendCp437(ReportLine& line, std::string_view bytes);

// Keeps `line` for the report, after the lines kept before it.
void AddReportLine(const ReportLine& line);

// The report, each line ended by a line feed; empty when there is none. Written by the
// driver, cleared by tests.
std::string_view Report();
void ClearReport();

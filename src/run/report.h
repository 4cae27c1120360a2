// The report: the diagnostics written on standard error once the terminal is given back,
// in UTF-8. They give the reason of an untested failure, a mistyped command line, and
// notes that say what a fatal message or a cut screen cannot (which Linux paths were
// looked for, the size of the terminal). The lines are kept here, in place, until the
// driver writes them; AddReportLine alone puts the "zentik : " before each.
// May touch: nothing but the report itself; reads the system's reasons.
#pragma once

#include <string_view>

#include "text/bounded_string.h"

// One line of the report, without the "zentik : " it is given when it is added.
using ReportLine = BoundedString<512>;

// Appends code-page-437 bytes (a path read from a file, a CP437 message) as UTF-8, each
// byte as its glyph, so that no byte of a file reaches the terminal as a control
// character.
void AppendCp437(ReportLine& line, std::string_view bytes);

// Appends bytes that should be UTF-8 text but come from outside the program (the name of
// a directory, an argument, the system's words) as they are where they are UTF-8 text;
// a control character (C0, DEL, or C1 once decoded) and every byte that is not part of
// valid UTF-8 are shown as \xNN, each byte on its own, so that nothing of them can drive
// the terminal.
void AppendOutsideText(ReportLine& line, std::string_view bytes);

// The system's reason for `errorNumber`, in the user's language where the system has it,
// appended as outside text.
void AppendReason(ReportLine& line, int errorNumber);

// Keeps "zentik : " and `line` for the report, after the lines kept before it.
void AddReportLine(const ReportLine& line);

// Adds the line of an input or output failure, in the program's own words (UTF-8):
// "zentik : <action> « <what> » impossible : <reason>".
void ReportFailure(std::string_view action, std::string_view what, int errorNumber);

// The report, each line ended by a line feed; empty when there is none. Written by the
// driver, cleared by tests.
std::string_view Report();
void ClearReport();

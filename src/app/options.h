// The options of the command line, as Linux users expect them: --csv, --help and
// --version in any position; "--" ends the options, so that every argument after it is
// an ordinary one; any other argument that begins with "--" is a mistyped option, which
// stops the run before anything is read or drawn. Of the ordinary arguments, the first
// one counts as the "/A" switch when it is written exactly "/A" or "/a"; the rest are
// ignored.
// May touch: nothing.
#pragma once

#include "system/report.h"

struct Options {
  bool csv = false;           // every call priced, as CSV on standard output, no screen
  bool help = false;          // the usage on standard output
  bool version = false;       // the version on standard output
  bool analyseToday = false;  // "/A": today's calls only
  // Not empty: the command line is wrong, and this is the report's line that says why
  // (the run ends with kStatusCommandLine before anything is read or drawn).
  ReportLine error;
};

// Reads main's arguments (argv[0] is the program's name).
Options ReadOptions(int argc, char** argv);

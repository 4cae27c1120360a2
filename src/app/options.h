// The options of the command line: --csv, --help and --version are recognised in any
// position and taken out first; the "/A" switch then counts only as the first argument
// left, written exactly "/A" or "/a". Any other argument is ignored.
// May touch: nothing.
#pragma once

struct Options {
  bool csv = false;           // every call priced, as CSV on standard output, no screen
  bool help = false;          // the usage on standard output
  bool version = false;       // the version on standard output
  bool analyseToday = false;  // "/A": today's calls only
};

// Reads main's arguments (argv[0] is the program's name).
Options ReadOptions(int argc, char** argv);

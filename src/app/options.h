// The options of the command line: --csv, --help and --version are recognised in any
// position and taken out first; the "/A" switch then counts only as the first argument
// left. Any other argument is ignored.
// May touch: nothing.
#pragma once

struct Options {
  bool csv = false;      // every call priced, as CSV on standard output, no screen
  bool help = false;     // the usage on standard output
  bool version = false;  // "zentik 1.5" on standard output
  const char* firstArgument = nullptr;  // the first argument that is none of the options
};

// Reads main's arguments (argv[0] is the program's name).
Options ReadOptions(int argc, char** argv);

// The program's command line, as the driver received it, kept for the configuration
// reader: only the first argument is ever read, for the "/A" switch.
// May touch: nothing but the record itself.
#pragma once

#include <string_view>

struct CommandLine {
  bool hasFirstArgument = false;
  std::string_view firstArgument;
};

extern CommandLine commandLine;

void SetCommandLine(int argc, char** argv);

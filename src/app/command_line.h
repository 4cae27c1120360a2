// The program's command line, as main received it. Only the first argument is ever read.
#pragma once

#include <string_view>

struct CommandLine {
  bool hasFirstArgument = false;
  std::string_view firstArgument;
};

extern CommandLine commandLine;

void SetCommandLine(int argc, char** argv);

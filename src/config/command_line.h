// The program's command line as the configuration reader sees it: only the first
// argument left once the driver has taken out its own options, for the "/A" switch.
// May touch: nothing but the record itself.
#pragma once

#include <string_view>

struct CommandLine {
  bool hasFirstArgument = false;
  std::string_view firstArgument;
};

extern CommandLine commandLine;

// The first argument, or nullptr when there is none.
void SetFirstArgument(const char* argument);

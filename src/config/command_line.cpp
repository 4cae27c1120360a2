#include "config/command_line.h"

CommandLine commandLine;

void SetCommandLine(int argc, char** argv) {
  commandLine = CommandLine{};
  if (argc > 1 && argv[1] != nullptr) {
    commandLine.hasFirstArgument = true;
    commandLine.firstArgument = argv[1];
  }
}

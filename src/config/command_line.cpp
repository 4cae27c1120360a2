/*
 * Keeps a view of the first argument, whose characters must outlive the record.
 */
#include "config/command_line.h"

CommandLine commandLine;

void SetFirstArgument(const char* argument) {
  commandLine = CommandLine{};
  if (argument != nullptr) {
    commandLine.hasFirstArgument = true;
    commandLine.firstArgument = argument;
  }
}

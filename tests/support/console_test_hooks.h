// The console driven without a terminal, for unit tests, fuzz targets and benchmarks:
// the model alone, pauses counted instead of slept, keys given as bytes on standard
// input. Linked in place of the program's console_sleep.cpp; never part of the program.
#pragma once

#include <cstdint>
#include <string_view>

struct ConsolePauses {
  std::uint32_t count = 0;         // PauseMs calls, 0 ms ones included
  std::uint32_t milliseconds = 0;  // their total
};

// The pauses asked for since the last InitConsoleModelOnly.
extern ConsolePauses consolePauses;

// Starts the console on the model alone: no terminal output, no signal caught, a blank
// screen in the normal colours (light grey on black), the pauses counted from zero.
void InitConsoleModelOnly();

// Makes standard input a pipe that holds `keys` and then ends, for ReadKeyboardLine.
void SetModelKeys(std::string_view keys);

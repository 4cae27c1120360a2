// FatalStop: the one way a phase ends the run on an error it found in its input.
// Clears the screen in the colours in effect, writes the lines from row 1 and ends the
// run with status 1 (by RunEnded, so a test can catch it). Lines are code-page-437 text.
#pragma once

#include <string_view>

[[noreturn]] void FatalStop(std::string_view line);
[[noreturn]] void FatalStop(std::string_view firstLine, std::string_view secondLine);

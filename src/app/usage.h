// What --help and --version print: the program's usage in French, and its version.
// May touch: the writer given (standard output's); a failed write ends the run with its
// report line (StopOnWriteFailure).
#pragma once

#include "run/writer.h"

// Writes the usage.
void WriteUsage(Writer& out);

// Writes "zentik" and the version.
void WriteVersion(Writer& out);

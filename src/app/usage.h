// What --help and --version print: the program's usage in French, and its version.
// May touch: standard output; a failed write ends the run (StopOnWriteFailure).
#pragma once

// Writes the usage on standard output.
void WriteUsage();

// Writes "zentik" and the version on standard output.
void WriteVersion();

// What --help and --version print: the program's usage in French, and its version.
// May touch: standard output.
#pragma once

// Writes the usage on standard output; false when it could not be written.
bool WriteUsage();

// Writes "zentik" and the version on standard output; false when it could not be written.
bool WriteVersion();

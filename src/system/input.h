// Standard input, byte by byte, for the keyboard: each byte waited for beside the
// signals.
// May touch: standard input; may end the run.
#pragma once

constexpr int kNoByte = -1;       // nothing came within the wait
constexpr int kEndOfInput = -2;   // standard input is closed, or its terminal hung up
constexpr int kSignalCame = -3;   // a signal woke the wait and has been acted on

// The next byte of standard input (0-255), waiting at most `waitMs` milliseconds (-1:
// until one comes). At the end of the input, a signal that came is acted on first, so
// that a hangup ends the run by its SIGHUP rather than as the end of input. A read
// failure ends the run (StopOnSystemFailure).
int ReadInputByte(int waitMs);

// Standard input, byte by byte, for the keyboard: each byte waited for beside the signals
// and read under the blocking guard. Only says what it found.
// May touch: standard input.
#pragma once

#include <cstdint>

#include "system/signals.h"

enum class InputEnd : std::uint8_t {
  Byte,        // `byte` came
  NoByte,      // nothing came within the wait
  EndOfInput,  // standard input is closed, or its terminal hung up
  Signalled,   // a signal came first: `signal` says which
  Failed,      // the read failed: `error` says why
};

struct InputRead {
  InputEnd end = InputEnd::NoByte;
  unsigned char byte = 0;
  Wake signal = Wake::Ready;
  int error = 0;
};

// The next byte of standard input, waiting at most `waitMs` milliseconds (-1: until one
// comes or something else happens). One byte at a time, so that what is typed after the
// Enter that ends the line is left to the shell.
InputRead ReadInputByte(int waitMs);

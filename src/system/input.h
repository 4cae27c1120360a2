// Standard input, byte by byte, for the keyboard: one read of one byte, under the
// blocking guard; the wait for it beside the signals comes before it and is the run's
// (run/wait.h). Only says what it found.
// May touch: standard input, the blocking guard's timer (armed around the read).
#pragma once

#include <cstdint>

constexpr int kKeyboardFd = 0;

enum class InputEnd : std::uint8_t {
  Byte,        // `byte` came
  NoByte,      // nothing came: another reader took it, or the guard cut the read short
  EndOfInput,  // standard input is closed, or its terminal hung up
  Failed,      // the read failed: `error` says why
};

struct InputRead {
  InputEnd end = InputEnd::NoByte;
  unsigned char byte = 0;
  int error = 0;
};

// The next byte of standard input, once a wait has said one is there. One byte at a
// time, so that what is typed after the Enter that ends the line is left to the shell.
InputRead ReadInputByte();

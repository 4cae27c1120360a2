/*
 * Makes one guarded read of one byte and sorts its result into an InputEnd.
 */
#include "system/input.h"

#include <unistd.h>

#include <cerrno>

#include "system/blocking_guard.h"

InputRead ReadInputByte() {
  unsigned char byte = 0;
  ArmBlockingGuard();  // another reader may take the byte first
  const ssize_t count = read(kKeyboardFd, &byte, 1);
  // Kept before the guard is disarmed, since its timer call may change errno.
  const int error = errno;
  DisarmBlockingGuard();
  if (count == 1) return {InputEnd::Byte, byte, 0};
  if (count == 0 || error == EIO) return {InputEnd::EndOfInput, 0, 0};
  if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK) return {InputEnd::NoByte, 0, 0};
  return {InputEnd::Failed, 0, error};
}

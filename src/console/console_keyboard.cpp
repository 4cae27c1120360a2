// ReadKeyboardLine: one line from the keyboard, ended by Enter. On a terminal the keys
// arrive one byte at a time (non-canonical mode, no echo): printable keys are shown at
// the cursor in the current colours and kept (at most 126), Backspace removes the last,
// Esc all; the escape sequences of cursor and function keys are read whole and ignored.
// A lone Esc is told from the start of a sequence by a short wait for the next byte, and a
// byte that cannot go on with a sequence (an Enter) ends it and counts as itself.
// When standard input is not a terminal the same rules read one line from it, and the
// end of input counts as Enter, as does a standard input that cannot be read (nohup
// leaves one open for writing only). When standard output is no terminal, nobody sees the
// prompt: the screen goes out as text and no key is read.
#include <cerrno>
#include <cstdint>
#include <string_view>

#include "console/console_internal.h"
#include "run/wait.h"
#include "run/signal_actions.h"
#include "system/clock.h"
#include "system/input.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace {

constexpr int kNoByte = -1;      // nothing came within the wait
constexpr int kEndOfInput = -2;  // standard input is closed, or its terminal hung up

constexpr int kEscapeWaitMs = 40;
constexpr int kWaitForever = -1;

constexpr int kEnter = '\r';
constexpr int kLineFeed = '\n';
constexpr int kEscape = 27;
constexpr int kBackspace = 8;
constexpr int kDelete = 127;

// A byte read as part of a key sequence that cannot belong to it: it is read again as
// the next key, so that an Enter right after an Esc, say, still counts.
int heldBack = kNoByte;

// The last line on a drawn screen ended at the end of the input, not at Enter.
bool endedWithoutEnter = false;

void HoldBack(int byte) {
  if (byte != kNoByte) heldBack = byte;
}

// The next input byte, waiting at most `waitMs` (kWaitForever: until one comes), or
// kNoByte or kEndOfInput. The wait acts on the signals that come; a redraw one of them
// made due is done before waiting again. At the end of the input a signal that came is
// acted on first, so that a hangup ends the run by its SIGHUP rather than as the end of
// input. A read that fails is the end of the input too.
int NextByte(int waitMs) {
  if (heldBack != kNoByte) {
    int byte = heldBack;
    heldBack = kNoByte;
    return byte;
  }
  const std::int64_t deadline = waitMs == kWaitForever ? kNoDeadline : SteadyMilliseconds() + waitMs;
  for (;;) {
    // A resize that came while the screen was drawn (its flush waits too) is drawn first.
    RedrawIfDue();
    const Wake wake = WaitActing(kKeyboardFd, kWaitToRead, deadline);
    if (wake == Wake::Redraw) {
      RedrawIfDue();
      continue;
    }
    if (wake == Wake::TimedOut) return kNoByte;
    const InputRead read = wake == Wake::Ready ? ReadInputByte() : InputRead{InputEnd::Failed, 0, errno};
    if (read.end == InputEnd::Byte) return read.byte;
    if (read.end == InputEnd::EndOfInput || read.end == InputEnd::Failed) {
      ActOnSignals();
      return kEndOfInput;
    }
    // Taken by another reader, or cut short by the guard: wait again.
  }
}

bool IsFinalByte(int byte) { return byte >= 0x40 && byte <= 0x7E; }

// Reads the final byte of a sequence; one that is none is read again as the next key.
void SkipFinalByte() {
  int byte = NextByte(kEscapeWaitMs);
  if (!IsFinalByte(byte)) HoldBack(byte);
}

// Reads the rest of a cursor or function key sequence after its Esc. Returns false when
// the Esc stood alone: nothing came within the wait, or a key that cannot follow an Esc
// in a sequence (Enter, another control key), which is then read again as itself.
bool SkipKeySequence() {
  int byte = NextByte(kEscapeWaitMs);
  if (byte == kNoByte) return false;
  if (byte == kEndOfInput || byte < 0x20 || byte == kDelete) {
    HoldBack(byte);
    return false;
  }
  if (byte == 'O') {  // SS3: one final byte
    SkipFinalByte();
    return true;
  }
  if (byte != '[') return true;  // Alt and a key: both ignored
  byte = NextByte(kEscapeWaitMs);
  if (byte == '[') {  // the Linux console's F1-F5: "Esc [ [ letter"
    SkipFinalByte();
    return true;
  }
  // CSI: parameter and intermediate bytes up to a final byte 0x40-0x7E; any other byte
  // ends the sequence and is read again.
  while (byte >= 0x20 && byte < 0x40) byte = NextByte(kEscapeWaitMs);
  if (!IsFinalByte(byte)) HoldBack(byte);
  return true;
}

// A key of 128 and up starts a UTF-8 character; it is kept as its CP437 byte, or
// ignored (-1) when CP437 has no such character or the bytes are not UTF-8. A byte that
// cannot continue the character ends it: the unfinished character is dropped and that
// byte read again as the next key.
int DecodeUtf8Key(int lead) {
  const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(lead));
  if (length < 2) return -1;
  char bytes[4] = {static_cast<char>(lead)};
  for (std::size_t k = 1; k < length; ++k) {
    int next = NextByte(kEscapeWaitMs);
    if (next < 0 || (next & 0xC0) != 0x80) {
      HoldBack(next);
      return -1;
    }
    bytes[k] = static_cast<char>(next);
  }
  char32_t codePoint = 0;
  if (DecodeUtf8(std::string_view(bytes, length), codePoint) != length) return -1;
  return Cp437FromUnicode(codePoint);
}

void ShowKey(KeyboardLine& line, unsigned char byte) {
  if (line.Length() >= kKeyboardLineCapacity) return;
  line.Append(static_cast<char>(byte));
  ModelWriteByte(byte);
  PresentChanges();
}

void EraseKeys(KeyboardLine& line, std::size_t count) {
  for (; count > 0 && !line.Empty(); --count) {
    line.Truncate(line.Length() - 1);
    ModelEraseBack();
  }
  PresentChanges();
}

}  // namespace

KeyboardLine ReadKeyboardLine() {
  KeepUpWithSignals();
  const ScreenWay output = ConsoleShownOn();
  if (output == ScreenWay::Text || output == ScreenWay::TextOnTerminal) WriteScreenText(kScreenRows);
  KeyboardLine line;
  endedWithoutEnter = false;
  if (output == ScreenWay::Text) return line;
  for (;;) {
    int byte = NextByte(kWaitForever);
    if (byte == kEndOfInput) endedWithoutEnter = output == ScreenWay::Terminal;
    if (byte == kEndOfInput || byte == kEnter || byte == kLineFeed) break;
    if (byte == kEscape) {
      if (!SkipKeySequence()) EraseKeys(line, line.Length());
    } else if (byte == kBackspace || byte == kDelete) {
      EraseKeys(line, 1);
    } else if (byte >= 32 && byte < 127) {
      ShowKey(line, static_cast<unsigned char>(byte));
    } else if (byte >= 128) {
      int key = DecodeUtf8Key(byte);
      if (key >= 32) ShowKey(line, static_cast<unsigned char>(key));
    }
    // Other control keys do nothing.
  }
  ModelNewLine();
  PresentChanges();
  return line;
}

bool KeyboardEndedWithoutEnter() { return endedWithoutEnter; }

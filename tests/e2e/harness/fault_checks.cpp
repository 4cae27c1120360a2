// The terminal left behind, the program's output held against the console's own
// sequences, and peak memory from /proc.
#include "harness/fault_checks.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace e2e {

// ---- The terminal left behind ----

std::string TerminalProblems(TerminalHarness& h, const TerminalModes& modes) {
  // Problems are gathered, not stopped at the first, so one failure message shows everything left
  // wrong. Unreadable modes are reported as such and not compared.
  std::string problems;
  if (!modes.valid)
    problems += "the pty's modes could not be read; ";
  else if (!modes.SameAs(h.ModesBefore()))
    problems += "pty modes changed: before " + h.ModesBefore().Describe() + ", now " + modes.Describe() + "; ";
  if (!h.AutowrapOn()) problems += "autowrap is off; ";
  if (!h.PenIsDefault()) problems += "the pen is not the default one; ";
  if (!h.CursorVisible()) problems += "the cursor is hidden; ";
  return problems;
}

// ---- The program's output ----

namespace {

// Up to 24 bytes on each side of `offset`, with ">>" before the byte at fault and unprintable
// bytes as \x1b and the like. The backslash is escaped too, so a real one cannot be taken for an
// escape. The test on 24 keeps the unsigned subtraction from wrapping.
std::string Shown(std::string_view raw, std::size_t offset) {
  std::size_t from = offset < 24 ? 0 : offset - 24;
  std::size_t to = std::min(raw.size(), offset + 24);
  std::string text;
  for (std::size_t i = from; i < to; ++i) {
    unsigned char byte = static_cast<unsigned char>(raw[i]);
    if (i == offset) text += ">>";
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    }
  }
  return text;
}

// For the four bytes a, b, ESC, X the text ends: at byte 2 of 4: "ab>>\x1bX".
std::string Problem(std::string_view raw, std::size_t offset, const std::string& what) {
  return what + " at byte " + std::to_string(offset) + " of " + std::to_string(raw.size()) + ": \"" +
         Shown(raw, offset) + "\"";
}

// At most five digits, so that the std::stoi calls made after this check cannot overflow or throw.
bool IsNumber(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// "24;31" passes. "5" has no column, "0;5" has a row below 1, and in "1;2;3" the column reads
// "2;3", which is no number.
bool IsCursorMove(std::string_view parameters) {
  std::size_t semicolon = parameters.find(';');
  if (semicolon == std::string_view::npos) return false;
  std::string_view row = parameters.substr(0, semicolon);
  std::string_view column = parameters.substr(semicolon + 1);
  return IsNumber(row) && IsNumber(column) && std::stoi(std::string(row)) >= 1 &&
         std::stoi(std::string(column)) >= 1;
}

// SGR as the console writes it: a reset first, then colours and blink only.
bool IsConsolePen(std::string_view parameters) {
  // An empty list is refused, although terminals take it for a reset: the zero must be written
  // out.
  if (!parameters.starts_with('0')) return false;
  parameters.remove_prefix(1);
  // Each round takes one ";value". "0;37;40" passes; "07" fails for want of the semicolon, "0;"
  // for its empty value, and "0;1" because 1 is not among the known ones.
  while (!parameters.empty()) {
    if (parameters.front() != ';') return false;
    parameters.remove_prefix(1);
    std::size_t end = parameters.find(';');
    std::string_view value = parameters.substr(0, end);
    if (!IsNumber(value)) return false;
    int number = std::stoi(std::string(value));
    bool known = (number >= 30 && number <= 37) || (number >= 40 && number <= 47) || (number >= 90 && number <= 97) ||
                 number == 5;
    if (!known) return false;
    parameters.remove_prefix(value.size());
  }
  return true;
}

// Parameters are compared as text, so an equivalent spelling such as "?07" is refused. "?25" is
// accepted with 'h' only: hiding the cursor counts as a problem.
bool IsConsoleSequence(std::string_view parameters, char finalByte) {
  switch (finalByte) {
    case 'l':
      return parameters == "?7";
    case 'h':
      return parameters == "?7" || parameters == "?25";
    case 'J':
      return parameters == "2";
    case 'H':
      return parameters.empty() || IsCursorMove(parameters);
    case 'm':
      return IsConsolePen(parameters);
    default:
      return false;
  }
}

// The length of the UTF-8 character at `offset` and its code point, or 0 when the bytes
// there are no well-formed UTF-8.
std::size_t DecodeUtf8(std::string_view raw, std::size_t offset, char32_t& codePoint) {
  unsigned char lead = static_cast<unsigned char>(raw[offset]);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  // Leads from 0xF5 up fell into the three-byte case above; they can start no character.
  if (lead >= 0xF5) length = 0;
  if (length == 0 || offset + length > raw.size()) return 0;
  // The mask keeps the lead's payload bits: for C3 A9 it is 0x1F, leaving 3, and the next byte
  // makes (3 << 6) | 0x29 = 0xE9.
  codePoint = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(raw[offset + k]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong; surrogates are refused as well.
  const char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string UndocumentedOutput(std::string_view raw) {
  // `i` stands at the start of a character or sequence on every round, and the first problem found
  // ends the scan.
  std::size_t i = 0;
  while (i < raw.size()) {
    unsigned char byte = static_cast<unsigned char>(raw[i]);
    if (byte == 0x1B) {
      if (i + 1 >= raw.size() || raw[i + 1] != '[') return Problem(raw, i, "ESC that starts no CSI");
      std::size_t j = i + 2;
      while (j < raw.size() && ((raw[j] >= '0' && raw[j] <= '9') || raw[j] == ';' || raw[j] == '?')) ++j;
      // Output cut before the final byte is a problem of its own, and the check keeps raw[j] below
      // within bounds.
      if (j >= raw.size()) return Problem(raw, i, "unfinished CSI");
      if (!IsConsoleSequence(raw.substr(i + 2, j - i - 2), raw[j]))
        return Problem(raw, i, "a sequence the console does not send");
      i = j + 1;
    } else if (byte < 0x20) {
      // Tab and backspace are refused along with the rest of C0.
      if (byte != '\r' && byte != '\n' && byte != '\a') return Problem(raw, i, "a raw control byte");
      ++i;
    } else if (byte == 0x7F) {
      return Problem(raw, i, "a raw DEL");
    } else if (byte < 0x80) {
      ++i;
    } else {
      char32_t codePoint = 0;
      std::size_t length = DecodeUtf8(raw, i, codePoint);
      if (length == 0) return Problem(raw, i, "a byte that is no well-formed UTF-8");
      // C1 controls arrive as well-formed two-byte UTF-8 (C2 80 to C2 9F), so the decoder lets
      // them through and they are caught here.
      if (codePoint < 0xA0) return Problem(raw, i, "a C1 control character");
      i += length;
    }
  }
  return "";
}

// ---- Processes ----

long PeakMemoryKib(pid_t pid) {
  // If the process is gone the file does not open, the loop never runs and -1 is returned.
  // std::stol skips the blanks after the label and stops before the unit.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

long long BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string line;
  while (std::getline(io, line))
    if (line.starts_with("rchar:")) return std::stoll(line.substr(6));
  return -1;
}

long WaitingSyscall(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  std::string first;
  // A process blocked outside a system call shows a negative number, which the digit test turns
  // into -1 too.
  if (!(file >> first) || first.empty() || first[0] < '0' || first[0] > '9') return -1;  // "running"
  return std::stol(first);
}

PollWait WaitingPoll(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  // The line gives the call number, then its arguments in hexadecimal; ppoll's first two are the
  // address of its pollfd array and the count.
  std::string number, fdsAddress, count;
  if (!(file >> number >> fdsAddress >> count) || number != std::to_string(SYS_ppoll)) return {};
  // Zero descriptors is a pause, and several could not be told by one PollWait; both answer "not
  // waiting".
  if (std::stoull(count, nullptr, 16) != 1) return {};
  pollfd watched{};
  int memory = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (memory < 0) return {};
  // The address belongs to the other process, so the pollfd is copied out of its memory, not
  // dereferenced. A short or failed read answers "not waiting".
  ssize_t got = pread(memory, &watched, sizeof watched, static_cast<off_t>(std::stoull(fdsAddress, nullptr, 16)));
  close(memory);
  if (got != static_cast<ssize_t>(sizeof watched)) return {};
  return PollWait{true, watched.fd, watched.events};
}

bool WaitingForKeyboard(pid_t pid) {
  PollWait wait = WaitingPoll(pid);
  return wait.waiting && wait.fd == 0 && (wait.events & POLLIN) != 0;
}

bool WaitingForFile(pid_t pid) {
  PollWait wait = WaitingPoll(pid);
  // Standard output and standard error are left out along with standard input.
  return wait.waiting && wait.fd > 2 && (wait.events & POLLIN) != 0;
}

bool WaitingToWrite(pid_t pid) {
  PollWait wait = WaitingPoll(pid);
  return wait.waiting && (wait.events & POLLOUT) != 0;
}

std::string Diagnosis(TerminalHarness& h) {
  bool running = h.StillRunning();
  return "\n" + h.ScreenDump() + "child: " + (running ? "still running" : "ended") + "\n";
}

}  // namespace e2e

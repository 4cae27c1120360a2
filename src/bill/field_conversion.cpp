#include "bill/field_conversion.h"

#include <cstddef>

namespace {

constexpr std::int64_t kLargestMagnitude = 2147483648;  // -2^31 still fits after "-"

// The value of `c` as a digit of `base` (10 or 16), or -1 when it is none.
int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A failure at 0-based `index`; a position past the 16-bit range is given as its largest
// value, so that it stays non-zero.
FieldConversion Failure(std::size_t index) {
  constexpr std::size_t kLargestPosition = 32767;
  std::size_t position = index + 1 < kLargestPosition ? index + 1 : kLargestPosition;
  return {0, static_cast<std::int16_t>(position)};
}

}  // namespace

FieldConversion field_conversion::ConvertByRule(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return Failure(i);  // nothing left where the digits should be

  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) return Failure(i);
    magnitude = magnitude * base + digit;
    if (magnitude > kLargestMagnitude || (!negative && magnitude == kLargestMagnitude)) return Failure(i);
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  return {static_cast<std::int32_t>(value), 0};
}

// Number formatting. snprintf("%.*f") rounds the exact binary value to the nearest, ties
// to even; only an exact tie can then differ from rounding halves away from zero. A tie at
// d decimals needs a value with at most d + 1 binary fraction digits, whose decimal form
// then has at most d + 1 fraction digits and is printed exactly with d + 1 decimals: that
// is how a tie is told, and it is then rounded up by hand on the digits.
#include "text/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::size_t kDigitsRoom = kNumberTextCapacity + 8;

NumberText PadLeft(std::string_view digits, std::size_t width) {
  NumberText text;
  for (std::size_t i = digits.size(); i < width && i < kNumberTextCapacity; ++i) text.Append(' ');
  text.Append(digits);
  return text;
}

// |value| with `decimals` decimals into `out`; returns the length written.
std::size_t PrintMagnitude(double magnitude, int decimals, char* out) {
  int length = std::snprintf(out, kDigitsRoom, "%.*f", decimals, magnitude);
  if (length < 0) return 0;
  return static_cast<std::size_t>(length) < kDigitsRoom ? static_cast<std::size_t>(length) : kDigitsRoom - 1;
}

// True when |value| lies exactly halfway between two numbers of `decimals` decimals; its
// exact text with one decimal more is then left in `digits`, its length in `length`.
bool IsExactTie(double magnitude, int decimals, char* digits, std::size_t& length) {
  double scaled = std::ldexp(magnitude, decimals + 1);
  if (!std::isfinite(scaled) || std::trunc(scaled) != scaled) return false;
  length = PrintMagnitude(magnitude, decimals + 1, digits);
  return length > 0 && digits[length - 1] == '5';
}

// Turns the exact d + 1 decimal text of a tie into the text of d decimals rounded away
// from zero: drops the final 5 (and a point left bare), then adds one to the last digit.
std::size_t RoundTieUp(char* digits, std::size_t length, int decimals) {
  length -= 1;
  if (decimals == 0) length -= 1;  // the "." before the dropped 5
  std::size_t i = length;
  while (i > 0) {
    --i;
    if (digits[i] == '.') continue;
    if (digits[i] != '9') {
      ++digits[i];
      return length;
    }
    digits[i] = '0';
  }
  // Every digit was a 9: one more digit in front.
  for (std::size_t k = length; k > 0; --k) digits[k] = digits[k - 1];
  digits[0] = '1';
  return length + 1;
}

bool AllZero(std::string_view digits) { return digits.find_first_not_of("0.") == std::string_view::npos; }

}  // namespace

NumberText FormatInteger(std::int64_t value, std::size_t width) {
  char digits[24];
  std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
  return PadLeft(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)), width);
}

NumberText FormatFixed(double value, std::size_t width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  if (!std::isfinite(value)) {
    char text[8];
    int length = std::snprintf(text, sizeof text, "%f", value);
    return PadLeft(std::string_view(text, length > 0 ? static_cast<std::size_t>(length) : 0), width);
  }
  double magnitude = std::fabs(value);
  // digits[0] is kept for the sign.
  char digits[kDigitsRoom + 2];
  char* unsignedDigits = digits + 1;
  std::size_t length = 0;
  if (IsExactTie(magnitude, decimals, unsignedDigits, length))
    length = RoundTieUp(unsignedDigits, length, decimals);
  else
    length = PrintMagnitude(magnitude, decimals, unsignedDigits);
  std::string_view text(unsignedDigits, length);
  if (std::signbit(value) && !AllZero(text)) {
    digits[0] = '-';
    text = std::string_view(digits, length + 1);
  }
  return PadLeft(text, width);
}

double RoundHalfAway(double value) { return std::round(value); }

namespace {

constexpr std::size_t kHourWidth = 4;

// `value` (0 to 59, or more for the hours) with at least two digits.
NumberText TwoDigitsAtLeast(std::int64_t value) {
  NumberText digits = FormatInteger(value, 2);
  if (digits.At(1) == ' ') digits.chars[0] = '0';
  return digits;
}

}  // namespace

BoundedString<16> DurationText(std::int32_t totalSeconds) {
  std::int32_t hours = totalSeconds / 3600;
  std::int32_t minutes = (totalSeconds - 3600 * hours) / 60;
  std::int32_t seconds = totalSeconds - 3600 * hours - 60 * minutes;

  BoundedString<16> text(FormatInteger(hours, kHourWidth).View());
  if (hours < 10) text.chars[kHourWidth - 2] = '0';
  text.Append(':');
  text.Append(TwoDigitsAtLeast(minutes).View());
  text.Append(':');
  text.Append(TwoDigitsAtLeast(seconds).View());
  return text;
}

BoundedString<16> VatText(double vatRate) {
  NumberText rate = FormatFixed(vatRate, 2, 2);
  if (rate.At(3) == '.') {
    rate.chars[2] = ',';
    if (rate.At(5) == '0') {
      rate.Delete(5, 1);
      if (rate.At(4) == '0') rate.Delete(3, 2);
    }
  }
  // A rate too large to show in 16 characters keeps its first 16.
  return BoundedString<16>(rate.View());
}


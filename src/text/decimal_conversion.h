// Converting a text to a decimal number, as the unit price and the VAT rate are written:
// leading blanks, an optional "+" or "-", digits with an optional fraction after ".", an
// optional exponent after "E" or "e" (itself with an optional sign), and nothing after.
// "." is the decimal point whatever the locale. May touch: nothing.
#pragma once

#include <cstddef>
#include <string_view>

struct DecimalConversion {
  double value = 0;
  // 0 when the text is a number; else the 1-based position of the first character that
  // does not fit, or the length plus one when the text ends too soon.
  std::size_t errorPosition = 0;
};

// Converts the whole of `text`. On failure the value is 0. A number too large for a
// double fails at the position of its first character; one too small becomes 0.
DecimalConversion ConvertDecimal(std::string_view text);

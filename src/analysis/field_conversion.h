// The integer conversion of a short field of the log (a two-character date or time
// field): the value and where the conversion failed. Pure; touches nothing.
#pragma once

#include <cstdint>
#include <string_view>

struct FieldConversion {
  std::int32_t value = 0;
  std::int16_t errorPosition = 0;  // 0: converted; else the 1-based offending position
};

// Converts `text`: leading blanks, an optional "+" or "-", then decimal digits or "$"
// and hexadecimal digits (either case), which must run to the end of the text. On
// failure the value is 0 and the error position is that of the first character that
// does not belong, or the length plus one when the text ends too soon; it is never 0.
// A number too large for 32 bits fails at the digit that makes it too large.
FieldConversion ConvertAnyField(std::string_view text);

// ConvertAnyField, with the usual field of the log, two decimal digits, converted inline.
inline FieldConversion ConvertField(std::string_view text) {
  if (text.size() == 2) {
    unsigned tens = static_cast<unsigned char>(text[0]) - unsigned{'0'};
    unsigned ones = static_cast<unsigned char>(text[1]) - unsigned{'0'};
    if (tens < 10 && ones < 10) return {static_cast<std::int32_t>(tens * 10 + ones), 0};
  }
  return ConvertAnyField(text);
}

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
FieldConversion ConvertField(std::string_view text);

// The integer conversion of a short field of the log (a two-character date or time
// field): the value and where the conversion failed. Pure; touches nothing.
#pragma once

#include <cstdint>
#include <string_view>

struct FieldConversion {
  std::int32_t value = 0;
  std::int16_t errorPosition = 0;  // 0: converted; else the 1-based offending position
};

namespace field_conversion {
// The whole rule of ConvertField, for the texts that are not two plain digits.
FieldConversion ConvertByRule(std::string_view text);
}  // namespace field_conversion

// Converts `text`: leading blanks, an optional "+" or "-", then decimal digits or "$"
// and hexadecimal digits (either case), which must run to the end of the text. On
// failure the value is 0 and the error position is that of the first character that
// does not belong, or the length plus one when the text ends too soon; it is never 0.
// A number too large for 32 bits fails at the digit that makes it too large.
// Two plain digits, as the log writes its fields, are converted here in place, without
// the rest of the rule, which gives them the same value: a second way kept because it
// pays, the whole run on a 1 GiB log taking 13 % longer without it (0.669 against
// 0.592 s, medians of 20 pairs).
inline FieldConversion ConvertField(std::string_view text) {
  if (text.size() == 2 && text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9')
    return {(text[0] - '0') * 10 + (text[1] - '0'), 0};
  return field_conversion::ConvertByRule(text);
}

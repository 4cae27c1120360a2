// How text from outside the program shows (a Linux name or path, an argument, the
// system's words, a name of the numbers' file): as it is where it is UTF-8 text, but a
// control character (C0, DEL, or C1 once decoded), a bidirectional formatting character
// or mark (U+200E, U+200F, U+061C, U+202A to U+202E, U+2066 to U+2069, which would turn
// the text around it), a line or paragraph separator (U+2028, U+2029, which would split
// the line) and every byte that is not part of valid UTF-8, which show as \xNN, each byte
// on its own, so that nothing of them can drive a terminal or disguise a line. The
// report shows outside text so, and so do the outputs that show the numbers' names.
// May touch: nothing.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/bounded_string.h"
#include "text/utf8.h"

namespace outside_text {

inline bool ShownAsBytes(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x061C || codePoint == 0x200E ||
         codePoint == 0x200F || codePoint == 0x2028 || codePoint == 0x2029 ||
         (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

}  // namespace outside_text

// How one character of outside text shows: its text (at most four \xNN) and the bytes of
// the text it stands for; `asBytes` when it shows as \xNN.
struct ShownCharacter {
  BoundedString<16> text;
  std::size_t consumed = 0;
  bool asBytes = false;
  char32_t codePoint = 0;  // the character, when it shows as it is
};

// The first character of `bytes` (not empty), as it shows.
inline ShownCharacter ShowOutsideCharacter(std::string_view bytes) {
  constexpr char kHex[] = "0123456789abcdef";
  ShownCharacter shown;
  const std::size_t length = DecodeUtf8(bytes, shown.codePoint);
  if (length > 0 && !outside_text::ShownAsBytes(shown.codePoint)) {
    shown.text.Append(bytes.substr(0, length));
    shown.consumed = length;
    return shown;
  }
  shown.asBytes = true;
  shown.consumed = length == 0 ? 1 : length;
  for (std::size_t i = 0; i < shown.consumed; ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    shown.text.Append("\\x");
    shown.text.Append(kHex[byte >> 4]);
    shown.text.Append(kHex[byte & 0x0F]);
  }
  return shown;
}

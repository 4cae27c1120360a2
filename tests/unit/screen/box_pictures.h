// Pictures of the model screen for the screen tests: rows written with the box-drawing
// glyphs as they look, turned into the CP437 bytes the console holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// The CP437 form of a picture row: ASCII stays, each box glyph becomes its code.
inline std::string BoxRow(std::string_view utf8) {
  struct Glyph {
    std::string_view utf8;
    unsigned char code;
  };
  static constexpr Glyph kGlyphs[] = {
      {"│", 179}, {"─", 196}, {"┌", 218}, {"┐", 191}, {"└", 192}, {"┘", 217},
      {"║", 186}, {"═", 205}, {"╔", 201}, {"╗", 187}, {"╚", 200}, {"╝", 188},
  };
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      bytes += utf8[i++];
      continue;
    }
    bool known = false;
    for (const Glyph& glyph : kGlyphs)
      if (utf8.substr(i, glyph.utf8.size()) == glyph.utf8) {
        bytes += static_cast<char>(glyph.code);
        i += glyph.utf8.size();
        known = true;
        break;
      }
    if (!known) {
      ADD_FAILURE() << "no box glyph at byte " << i << " of " << utf8;
      return bytes;
    }
  }
  return bytes;
}

// `count` copies of one glyph, as a picture fragment.
inline std::string Repeat(std::string_view utf8, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += utf8;
  return text;
}

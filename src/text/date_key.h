// Date keys: the two-digit year, month and day of a date text, in this order, so that
// two dates compare as texts (byte by byte; a shorter key that is a prefix sorts first).
// Because years have two digits, a range cannot run from one century into the next.
// May touch: nothing.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/bounded_string.h"

using DateKey = BoundedString<6>;

// Makes `key` the two characters each from the 1-based positions of year, month and day
// of `text`; fewer, or none, when `text` is too short to reach them. (The key is filled
// where it stands, rather than returned, so that the scan compares it where it was
// written, character by character.)
inline void MakeDateKey(std::string_view text, std::size_t yearAt, std::size_t monthAt, std::size_t dayAt,
                        DateKey& key) {
  key.Clear();
  for (std::size_t at : {yearAt, monthAt, dayAt})
    for (std::size_t i = at; i < at + 2 && i >= 1 && i <= text.size(); ++i) key.Append(text[i - 1]);
}

// The key of a DD/MM/YY date: characters 7-8, 4-5 and 1-2.
inline DateKey DayMonthYearKey(std::string_view date) {
  DateKey key;
  MakeDateKey(date, 7, 4, 1, key);
  return key;
}

// Below zero when `a` sorts before `b`, zero when they are equal, above zero after: byte
// by byte on the code-page values, and a key that is a prefix of the other first. The
// one comparison of dates. Keys hold at most 8 bytes, compared here one by one: two
// library calls for each connection line cost the whole scan about 6 %.
inline int CompareKeys(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

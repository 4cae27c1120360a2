// Names for numbers: the optional file of names, zentik.noms in the configuration's
// folder or the file --noms names. One number and its name a line: the number as the log
// writes it (digits, with blanks, dashes, dots and parentheses allowed among them), then
// the name, in UTF-8 (a name that begins with a digit after two blanks or a tab); a line
// that begins with "*" and a blank line are comments. A name
// is kept as the screen would show it (each character as the CP437 byte of its glyph,
// "?" for one that CP437 lacks or a control character), so that it goes out through the
// same escaping as every text of a file. The table has a fixed size, held in place.
// May touch: the NumberNames given, the file it reads, lineBuffer, the report; reads the
// file system (whether zentik.noms is there). Ends the run (kStatusSystemFailure) on a
// line that cannot be read, or on a file of names that cannot be opened or is a terminal
// (that of --noms, or a zentik.noms that is there).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/bounded_string.h"

constexpr std::size_t kNameCapacity = 1024;
constexpr std::size_t kNameSlots = 2 * kNameCapacity;

struct NumberName {
  BoundedString<20> number;  // the digits, as the log's numbers are kept
  BoundedString<60> name;    // code page 437
};

// The names read, and the index of their numbers (a name's position plus one in each
// slot, 0 for a free one). Every field starts at zero: a run without names touches none.
struct NumberNames {
  std::array<NumberName, kNameCapacity> names;
  std::size_t count = 0;
  std::array<std::uint16_t, kNameSlots> slots{};
};

// Reads the names of `path` (--noms, empty: zentik.noms of `folder`, where it may be
// missing) into `names`.
void ReadNumberNames(NumberNames& names, std::string_view path, std::string_view folder);

// The name of `number` (its digits), or an empty text.
std::string_view NameOf(const NumberNames& names, std::string_view number);

// True when any name was read.
inline bool AnyNames(const NumberNames& names) { return names.count > 0; }

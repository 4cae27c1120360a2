// Names for numbers: the optional file of names, zentik.noms in the configuration's
// folder or the file --noms names. One number and its name a line: the number as the log
// writes it, its digits with separators between them (a single blank, "-", ".", "/",
// parentheses, "(" also before the first digit and ")" after the last), then the name,
// all the text after the blanks or tabs that end the number. A blank ends the number
// unless a digit follows it (or "(" and a digit), so that a name may begin with any
// character after one blank but a digit, and with a digit after two blanks or a tab. A
// line that begins with "*" and a blank line are comments. Names are kept as the UTF-8
// text the file holds, at most 60 characters; each output escapes them its own way. The
// table has a fixed size, held in place.
// May touch: the NumberNames given, the file it reads, lineBuffer, the report (the notes
// of names cut); reads the file system (whether zentik.noms is there). Ends the run
// (kStatusSystemFailure) on a line that cannot be read (a Ctrl-Z among them), or on a
// file of names that cannot be opened or is a terminal (that of --noms, or a zentik.noms
// that is there).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/bounded_string.h"

constexpr std::size_t kNameCapacity = 1024;
constexpr std::size_t kNameSlots = 2 * kNameCapacity;

constexpr std::size_t kNameCharacters = 60;  // the most characters a name keeps
constexpr std::size_t kNameBytes = 4 * kNameCharacters;

struct NumberName {
  BoundedString<20> number;        // the digits, as the log's numbers are kept
  BoundedString<kNameBytes> name;  // UTF-8, whole characters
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

// How the screen names the log in force: the Linux path of the command line (--log) when
// it names one, else the path zentik.cfg gives, as written; cut with "…" to the room a row
// or a message leaves it.
// May touch: nothing; reads settings.
#pragma once

#include <cstddef>

#include "system/c_path.h"
#include "text/bounded_string.h"

struct ShownPath {
  BoundedString<kPathCapacity> text;  // code page 437, one byte for each cell
  bool cut = false;                   // a "…" follows, the last cell of the room
};

// The log path in force in at most `room` cells (at least 1): the path of zentik.cfg as
// written, or the screen form of the command line's Linux path (each character as its
// CP437 glyph, "?" for one that CP437 lacks). A path that needs more cells keeps the
// first room - 1 and is cut.
ShownPath ShownLogPath(std::size_t room);

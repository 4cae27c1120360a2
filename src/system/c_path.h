// A path for the system's calls: the text of a path with a final NUL, held in place.
// Paths of the program are at most kPathCapacity bytes: the longest the system takes
// (PATH_MAX, its final NUL aside). May touch: nothing.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

constexpr std::size_t kPathCapacity = 4095;

struct CPath {
  char bytes[kPathCapacity + 1];
};

// `path` with a final NUL into `out`; false when it is longer than kPathCapacity or
// holds a NUL of its own (the system would read a shorter name).
inline bool MakeCPath(std::string_view path, CPath& out) {
  if (path.size() > kPathCapacity || path.find('\0') != std::string_view::npos) return false;
  std::memcpy(out.bytes, path.data(), path.size());
  out.bytes[path.size()] = '\0';
  return true;
}

// The listing of a directory read with getdents64 into a buffer of its own, each name
// compared with the one sought, A-Z taken as a-z. No wait happens here: a directory is
// opened and listed at once.
#include "system/name_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Opens `directory` for listing; -1 when it cannot be.
int OpenDirectory(std::string_view directory) {
  CPath path;
  if (!MakeCPath(directory.empty() ? std::string_view(".") : directory, path)) return -1;
  return open(path.bytes, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

bool FindNameIgnoringCase(std::string_view directory, std::string_view name, FileName& found) {
  int fd = OpenDirectory(directory);
  if (fd < 0) return false;
  bool any = false;
  alignas(dirent64) char listing[8192];
  for (;;) {
    ssize_t count = getdents64(fd, listing, sizeof listing);
    if (count <= 0) break;
    for (ssize_t offset = 0; offset < count;) {
      const dirent64* entry = reinterpret_cast<const dirent64*>(listing + offset);
      offset += entry->d_reclen;
      std::string_view entryName(entry->d_name);
      if (!SameIgnoringCase(entryName, name)) continue;
      if (!any || entryName < found.View()) found.Assign(entryName);
      any = true;
    }
  }
  close(fd);
  return any;
}

bool NameExists(std::string_view path) {
  CPath cPath;
  struct stat status;
  return MakeCPath(path, cPath) && lstat(cPath.bytes, &status) == 0;
}

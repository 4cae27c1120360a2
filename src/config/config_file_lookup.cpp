// The directory is listed with getdents64 into a buffer on the stack, so that the search
// allocates nothing. Of several names in other letter cases the lowest in byte order is
// taken, so that the choice does not depend on the order of the listing.
#include "config/config_file_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view name, std::string_view wanted) {
  if (name.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (LowerAscii(name[i]) != LowerAscii(wanted[i])) return false;
  return true;
}

// The lowest name of the current directory that is kConfigFileName in other letter
// cases; false when there is none (or the directory cannot be listed).
bool FindNameInOtherCase(BoundedString<kTextFileNameCapacity>& found) {
  int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return false;
  bool any = false;
  alignas(dirent64) char listing[8192];
  for (;;) {
    ssize_t count = getdents64(directory, listing, sizeof listing);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    for (ssize_t offset = 0; offset < count;) {
      const dirent64* entry = reinterpret_cast<const dirent64*>(listing + offset);
      offset += entry->d_reclen;
      std::string_view name(entry->d_name);
      if (name == kConfigFileName || !SameIgnoringCase(name, kConfigFileName)) continue;
      if (!any || name < found.View()) found.Assign(name);
      any = true;
    }
  }
  close(directory);
  return any;
}

}  // namespace

bool OpenConfigFile(TextFile& file) {
  if (OpenTextFile(file, kConfigFileName)) return true;
  BoundedString<kTextFileNameCapacity> otherCase;
  return FindNameInOtherCase(otherCase) && OpenTextFile(file, otherCase.View());
}

// The listing of a directory read with readdir, each name compared with the one sought,
// A-Z taken as a-z. No wait happens here: a directory is opened and listed at once.
#include "system/name_lookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Changes A-Z alone, whatever the locale; the bytes of a UTF-8 character compare as they are.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace

bool FindNameIgnoringCase(std::string_view directory, std::string_view name, FileName& found) {
  CPath path;
  if (!MakeCPath(directory.empty() ? std::string_view(".") : directory, path)) return false;
  DIR* listing = opendir(path.bytes);
  if (listing == nullptr) return false;
  bool any = false;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view entryName(entry->d_name);
    if (!SameIgnoringCase(entryName, name)) continue;
    // Of ZENTIK.CFG and zentik.cfg the first is kept, 'Z' (90) being below 'z' (122), whichever
    // readdir gives first.
    if (!any || entryName < found.View()) found.Assign(entryName);
    any = true;
  }
  closedir(listing);
  // Clears what the listing may have left, so that a false from here differs from one where
  // opendir set errno.
  errno = 0;
  return any;
}

bool NameExists(std::string_view path) {
  CPath cPath;
  struct stat status;
  // lstat does not follow a final link, so a dangling one counts as a name.
  return MakeCPath(path, cPath) && lstat(cPath.bytes, &status) == 0;
}

NameLookup LookUpName(std::string_view path) {
  CPath cPath;
  struct stat status;
  if (!MakeCPath(path, cPath)) {
    errno = path.size() > kPathCapacity ? ENAMETOOLONG : EINVAL;
    return NameLookup::Unknown;
  }
  if (lstat(cPath.bytes, &status) == 0) return NameLookup::Exists;
  // ENOTDIR means that an earlier part of the path is no directory, so nothing can have this name.
  return errno == ENOENT || errno == ENOTDIR ? NameLookup::Missing : NameLookup::Unknown;
}

bool IsDirectory(std::string_view path) {
  CPath cPath;
  struct stat status;
  return MakeCPath(path, cPath) && stat(cPath.bytes, &status) == 0 && S_ISDIR(status.st_mode);
}

bool CurrentDirectory(DirectoryPath& path) {
  // One byte more than DirectoryPath holds, for the final NUL; getcwd fails on a longer path
  // instead of cutting it.
  char name[DirectoryPath::Capacity() + 1];
  if (getcwd(name, sizeof name) == nullptr) return false;
  path.Assign(name);
  return true;
}

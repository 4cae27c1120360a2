// The DOS path of the log looked up part by part, each one exactly when that spelling
// exists and otherwise by reading the directory. All buffers are fixed: a part is never
// longer than the path it comes from.
#include "analysis/log_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

namespace {

using NameText = BoundedString<kTextFileNameCapacity>;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// `path` with a final NUL in `out`, which holds kTextFileNameCapacity + 1 bytes; false
// when it does not fit or holds a NUL of its own.
bool ToCString(std::string_view path, char* out) {
  if (path.size() > kTextFileNameCapacity || path.find('\0') != std::string_view::npos) return false;
  std::memcpy(out, path.data(), path.size());
  out[path.size()] = '\0';
  return true;
}

// True when something, even a dangling link, has the name `path`.
bool NameExists(std::string_view path) {
  char cPath[kTextFileNameCapacity + 1];
  struct stat status;
  return ToCString(path, cPath) && lstat(cPath, &status) == 0;
}

// The entry of `directory` (empty: the current one) that equals `part` apart from letter
// case, the smallest byte by byte when there are several; false when there is none.
bool FindIgnoringCase(std::string_view directory, std::string_view part, NameText& name) {
  char cDirectory[kTextFileNameCapacity + 1];
  if (!ToCString(directory.empty() ? std::string_view(".") : directory, cDirectory)) return false;
  DIR* listing = opendir(cDirectory);
  if (listing == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(listing)) {
    std::string_view entryName(entry->d_name);
    if (SameIgnoringCase(entryName, part) && (!found || entryName < name.View())) {
      name.Assign(entryName);
      found = true;
    }
  }
  closedir(listing);
  return found;
}

// Appends one part of the DOS path to `path`, which names a directory (or is empty for
// the current one): as it stands when that name exists, else its match by letter case.
bool AppendPart(LinuxPath& path, std::string_view part) {
  std::size_t separator = (path.Empty() || path.View().back() == '/') ? 0 : 1;
  if (path.Length() + separator + part.size() > LinuxPath::Capacity()) return false;
  std::string_view directory = path.View();
  if (separator != 0) path.Append('/');
  std::size_t partStart = path.Length();
  path.Append(part);
  if (part == "." || part == ".." || NameExists(path.View())) return true;
  NameText name;
  if (!FindIgnoringCase(directory, part, name)) return false;
  path.Truncate(partStart);
  path.Append(name.View());  // the same length as `part`
  return true;
}

}  // namespace

bool IsDosPath(std::string_view path) { return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':'; }

bool FindDosPath(std::string_view dosPath, LinuxPath& found) {
  found.Clear();
  if (!IsDosPath(dosPath) || dosPath.find('\0') != std::string_view::npos) return false;
  std::string_view rest = dosPath.substr(2);
  if (!rest.empty() && IsSeparator(rest.front())) found.Append('/');
  bool anyPart = false;
  std::size_t position = 0;
  while (position < rest.size()) {
    std::size_t end = position;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view part = rest.substr(position, end - position);
    if (!part.empty()) {
      if (!AppendPart(found, part)) return false;
      anyPart = true;
    }
    position = end + 1;
  }
  return anyPart;
}

bool OpenLogPath(TextFile& file, std::string_view logPath) {
  if (OpenTextFile(file, logPath)) return true;
  if (!IsDosPath(logPath) || NameExists(logPath)) return false;
  LinuxPath found;
  if (!FindDosPath(logPath, found) || !OpenTextFile(file, found.View())) return false;
  file.name.Assign(logPath);
  return true;
}

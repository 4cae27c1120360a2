// The DOS path of the log looked up part by part, each one exactly when that spelling
// exists and otherwise in the listing of its directory. All buffers are fixed: a part is
// never longer than the path it comes from.
#include "run/dos_path.h"

#include <cerrno>

#include "run/report.h"
#include "system/name_lookup.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Appends `part` to `path` after a "/", unless `path` is empty or already ends with one;
// false when the whole would be longer than a path can be.
bool AppendJoined(LinuxPath& path, std::string_view part) {
  const std::size_t separator = (path.Empty() || path.View().back() == '/') ? 0 : 1;
  if (path.Length() + separator + part.size() > LinuxPath::Capacity()) return false;
  if (separator != 0) path.Append('/');
  path.Append(part);
  return true;
}

// Appends one part of the DOS path to `path`, which names a directory (or is empty for
// the current one): as it stands when that name exists, else its match by letter case.
bool AppendPart(LinuxPath& path, std::string_view part) {
  const std::string_view directory = path.View();  // the bytes before `part`, which stay
  if (!AppendJoined(path, part)) return false;
  if (part == "." || part == ".." || NameExists(path.View())) return true;
  FileName name;
  if (!FindNameIgnoringCase(directory, part, name)) return false;
  path.Truncate(path.Length() - part.size());
  path.Append(name.View());  // the same length as `part`
  return true;
}

// `path` as written in zentik.cfg, taken from `folder` unless it begins at the root;
// false when that is longer than a path can be.
bool InFolder(std::string_view folder, std::string_view path, LinuxPath& out) {
  out.Clear();
  if (!path.starts_with('/') && !AppendJoined(out, folder)) return false;
  return AppendJoined(out, path);
}

}  // namespace

bool JoinPath(std::string_view folder, std::string_view name, LinuxPath& path) {
  path.Assign(folder);
  if (path.Length() == folder.size() && AppendJoined(path, name)) return true;
  errno = ENAMETOOLONG;
  return false;
}

bool IsDosPath(std::string_view path) { return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':'; }

bool FindDosPath(std::string_view dosPath, std::string_view folder, LinuxPath& found) {
  found.Clear();
  if (!IsDosPath(dosPath) || dosPath.find('\0') != std::string_view::npos) return false;
  std::string_view rest = dosPath.substr(2);
  if (!rest.empty() && IsSeparator(rest.front()))
    found.Append('/');
  else
    found.Assign(folder);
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

namespace {

// A path made whole from the root, for the report: the current folder's path and a
// relative one.
using RootedPath = BoundedString<2 * kPathCapacity + 1>;

// Appends `path` (empty: the current folder) as a path from the root: a Linux name,
// UTF-8 as a rule, shown as outside text, so that no name can send the terminal a
// sequence.
void AppendPlace(ReportLine& line, std::string_view path) {
  RootedPath rooted;
  DirectoryPath current;
  if (!path.starts_with('/')) {
    if (!CurrentDirectory(current)) {
      if (path.empty())
        line.Append("le répertoire courant");
      else
        AppendOutsideText(line, path);
      return;
    }
    rooted.Assign(current.View());
    if (!path.empty() && !rooted.View().ends_with('/')) rooted.Append('/');
  }
  rooted.Append(path);
  AppendOutsideText(line, rooted.View());
}

// The last file that was there but could not be opened, and why.
struct Refusal {
  LinuxPath path;
  int error = 0;  // 0: none was
};

// The refusal of `path`, whose open failed with `error`: none when nothing is there.
Refusal RefusalOf(const LinuxPath& path, int error) {
  Refusal refusal;
  if (error == ENOENT && !NameExists(path.View())) return refusal;
  refusal.path = path;
  refusal.error = error;
  return refusal;
}

// The report line after a failed open: where on Linux `dosPath` was looked for, and what
// refused it.
void ReportLookup(std::string_view dosPath, std::string_view folder, bool lookedUp, const Refusal& refusal,
                  std::string_view failureNote) {
  ReportLine line("« ");
  AppendCp437(line, dosPath);
  line.Append(" » a été cherché tel quel dans ");
  AppendPlace(line, folder);
  if (lookedUp) {
    std::string_view rest = dosPath.substr(2);
    BoundedString<kPathCapacity> linuxForm;
    for (char c : rest) linuxForm.Append(c == '\\' ? '/' : c);
    line.Append(", puis comme « ");
    AppendCp437(line, linuxForm.View());
    line.Append(" »");
    if (!rest.empty() && IsSeparator(rest.front())) {
      line.Append(" à partir de la racine");
    } else {
      line.Append(" dans ");
      AppendPlace(line, folder);
    }
    line.Append(", sans distinguer majuscules et minuscules");
  }
  if (refusal.error != 0) {
    line.Append(" ; « ");
    AppendPlace(line, refusal.path.View());
    line.Append(" » n'a pas pu être ouvert : ");
    AppendReason(line, refusal.error);
  }
  line.Append(failureNote);
  AddReportLine(line);
}

// Opens `path` into `file`, named `dosPath` as zentik.cfg writes it.
bool OpenAs(TextFile& file, const LinuxPath& path, std::string_view dosPath) {
  if (!OpenTextFile(file, path.View())) return false;
  file.name.Assign(dosPath);
  file.nameKind = NameKind::Cp437;
  return true;
}

}  // namespace

bool OpenDosPath(TextFile& file, std::string_view dosPath, std::string_view folder, std::string_view failureNote) {
  Refusal refusal;
  LinuxPath asWritten;
  const bool fits = InFolder(folder, dosPath, asWritten);
  if (fits) {
    if (OpenAs(file, asWritten, dosPath)) return true;
    refusal = RefusalOf(asWritten, errno);
  }
  const bool lookedUp = IsDosPath(dosPath) && !(fits && NameExists(asWritten.View()));
  LinuxPath found;
  if (lookedUp && FindDosPath(dosPath, folder, found)) {
    if (OpenAs(file, found, dosPath)) return true;
    refusal = RefusalOf(found, errno);
  }
  ReportLookup(dosPath, folder, lookedUp, refusal, failureNote);
  return false;
}

bool OpenLinuxPath(TextFile& file, std::string_view path) {
  if (OpenTextFile(file, path)) return true;
  const int error = errno;
  ReportLine line("« ");
  AppendOutsideText(line, path);
  line.Append(" » n'a pas pu être ouvert : ");
  AppendReason(line, error);
  AddReportLine(line);
  return false;
}

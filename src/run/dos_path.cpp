// The DOS path of the log looked up part by part, each one exactly when that spelling
// exists and otherwise in the listing of its directory. All buffers are fixed: a part is
// never longer than the path it comes from.
#include "run/dos_path.h"

#include "run/report.h"
#include "system/name_lookup.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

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
  FileName name;
  if (!FindNameIgnoringCase(directory, part, name)) return false;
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

namespace {

// Appends the current directory's path, a Linux name: UTF-8 as a rule, shown as outside
// text, so that no name can send the terminal a sequence.
void AppendCurrentDirectory(ReportLine& line) {
  DirectoryPath directory;
  if (!CurrentDirectory(directory)) {
    line.Append("le répertoire courant");
    return;
  }
  AppendOutsideText(line, directory.View());
}

// The report line after a failed open: where on Linux `dosPath` was looked for.
void ReportLookup(std::string_view dosPath, std::string_view failureNote) {
  ReportLine line("« ");
  AppendCp437(line, dosPath);
  line.Append(" » a été cherché tel quel dans ");
  AppendCurrentDirectory(line);
  if (IsDosPath(dosPath) && !NameExists(dosPath)) {
    std::string_view rest = dosPath.substr(2);
    line.Append(", puis comme « ");
    for (char c : rest) AppendCp437(line, c == '\\' ? std::string_view("/") : std::string_view(&c, 1));
    line.Append(" »");
    if (!rest.empty() && IsSeparator(rest.front())) {
      line.Append(" à partir de la racine");
    } else {
      line.Append(" dans ");
      AppendCurrentDirectory(line);
    }
    line.Append(", sans distinguer majuscules et minuscules");
  }
  line.Append(failureNote);
  AddReportLine(line);
}

bool OpenFound(TextFile& file, std::string_view dosPath) {
  if (OpenTextFile(file, dosPath)) {
    file.nameKind = NameKind::Cp437;
    return true;
  }
  if (!IsDosPath(dosPath) || NameExists(dosPath)) return false;
  LinuxPath found;
  if (!FindDosPath(dosPath, found) || !OpenTextFile(file, found.View())) return false;
  file.name.Assign(dosPath);
  file.nameKind = NameKind::Cp437;
  return true;
}

}  // namespace

bool OpenDosPath(TextFile& file, std::string_view dosPath, std::string_view failureNote) {
  if (OpenFound(file, dosPath)) return true;
  ReportLookup(dosPath, failureNote);
  return false;
}

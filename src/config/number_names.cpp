// The file of names read line by line, each line parsed as its number and its name, the
// numbers found again through an open-addressing index over a fixed array.
#include "config/number_names.h"

#include "config/settings.h"
#include "run/dos_path.h"
#include "run/line_reader.h"
#include "run/report.h"
#include "run/run_end.h"
#include "system/name_lookup.h"
#include "text/cp437.h"
#include "text/number_format.h"
#include "text/utf8.h"

namespace {

constexpr std::string_view kDefaultName = "zentik.noms";

TextFile namesFile;

// ---- The index ----

// The FNV-1a hash of the digits, cut to the index's size, a power of two.
std::size_t FirstSlotOf(std::string_view number) {
  std::uint32_t hash = 2166136261u;
  for (char digit : number) hash = (hash ^ static_cast<unsigned char>(digit)) * 16777619u;
  return hash & (kNameSlots - 1);
}

// The slot of `number`: the one that holds it, or the free one where it would go.
std::size_t SlotOf(const NumberNames& names, std::string_view number) {
  static_assert((kNameSlots & (kNameSlots - 1)) == 0, "the index's size is a power of two");
  std::size_t slot = FirstSlotOf(number);
  while (names.slots[slot] != 0 && names.names[names.slots[slot] - 1].number.View() != number)
    slot = (slot + 1) & (kNameSlots - 1);
  return slot;
}

// ---- A line ----

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The characters a number may hold beside its digits.
bool IsNumberSign(char c) { return c == ' ' || c == '-' || c == '.' || c == '(' || c == ')' || c == '\t'; }

// True when `text` is UTF-8 throughout.
bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(text, codePoint);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

// A line that cannot be read ends the run: the report names the file, the line and the
// text found, and what was expected.
[[noreturn]] void BadLine(std::size_t lineNumber, std::string_view text, std::string_view expected) {
  ReportLine line;
  AppendName(line, namesFile.name.View(), namesFile.nameKind);
  line.Append(", ligne ");
  line.Append(FormatInteger(static_cast<std::int64_t>(lineNumber), 0).View());
  line.Append(" : « ");
  AppendOutsideText(line, text);
  line.Append(" » : ");
  line.Append(expected);
  AddReportLine(line);
  EndRun(kStatusSystemFailure);
}

// Where the number of a line ends: after its digits and signs, at the first character
// that can be neither, or at a tab or a run of two blanks after a digit, so that a name
// that begins with a digit ("3615 Ulla") is told from the number by two blanks or a tab.
std::size_t NumberEnd(std::string_view text) {
  bool digitSeen = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (digitSeen && (c == '\t' || (c == ' ' && at + 1 < text.size() && text[at + 1] == ' '))) return at;
    if (!IsDigit(c) && !IsNumberSign(c)) return at;
    digitSeen |= IsDigit(c);
  }
  return text.size();
}

// Reads one line of names: its number's digits and its name. A name longer than the
// table keeps its first characters, and the report says so, once for the file.
void TakeLine(NumberNames& names, std::size_t lineNumber, std::string_view text, bool& cutNoted) {
  const std::size_t at = NumberEnd(text);
  BoundedString<21> number;
  for (char c : text.substr(0, at))
    if (IsDigit(c)) number.Append(c);
  std::string_view name = text.substr(at);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  constexpr std::string_view kExpected = "attendu un numéro (chiffres, blancs, « - », « . », « ( », « ) ») puis son nom";
  if (number.Empty() || name.empty()) BadLine(lineNumber, text, kExpected);
  if (number.Length() > 20) BadLine(lineNumber, text, "un numéro a au plus 20 chiffres");
  if (!IsUtf8(name)) BadLine(lineNumber, text, "le nom n'est pas du texte UTF-8");
  const std::size_t slot = SlotOf(names, number.View());
  if (names.slots[slot] != 0) BadLine(lineNumber, text, "ce numéro a déjà un nom plus haut dans le fichier");
  if (names.count == kNameCapacity) BadLine(lineNumber, text, "le fichier a plus de 1024 noms");
  NumberName& entry = names.names[names.count];
  entry.number.Assign(number.View());
  entry.name.Clear();
  AppendScreenForm(entry.name, name);
  BoundedString<kLineCapacity> whole;
  AppendScreenForm(whole, name);
  if (whole.Length() > entry.name.Length() && !cutNoted) {
    cutNoted = true;
    ReportLine note;
    AppendName(note, namesFile.name.View(), namesFile.nameKind);
    note.Append(", ligne ");
    note.Append(FormatInteger(static_cast<std::int64_t>(lineNumber), 0).View());
    note.Append(" : un nom garde ses 60 premiers caractères (« ");
    AppendCp437(note, entry.name.View());
    note.Append(" »)");
    AddReportLine(note);
  }
  names.slots[slot] = static_cast<std::uint16_t>(++names.count);
}

// `text` without a character its cut at the line's capacity left unfinished.
std::string_view WholeCharacters(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return text;
  const std::size_t lead = start - 1;
  const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[lead]));
  return length > 1 && lead + length > text.size() ? text.substr(0, lead) : text;
}

// Opens the file of names: that of --noms as it is given, which must be there; or
// zentik.noms of the configuration's folder, when there is one.
bool OpenNames(std::string_view path, std::string_view folder) {
  if (!path.empty()) {
    if (!OpenLinuxPath(namesFile, path)) EndRun(kStatusSystemFailure);
    return true;
  }
  BoundedString<kPathCapacity> defaultPath(folder);
  if (!folder.empty() && !folder.ends_with('/')) defaultPath.Append('/');
  defaultPath.Append(kDefaultName);
  if (!NameExists(defaultPath.View())) return false;
  if (!OpenLinuxPath(namesFile, defaultPath.View())) EndRun(kStatusSystemFailure);
  return true;
}

}  // namespace

// The file's lines keep their first 80 bytes, as the configuration's do; a name cut so
// keeps its whole characters.
void ReadNumberNames(NumberNames& names, std::string_view path, std::string_view folder) {
  names.count = 0;
  names.slots.fill(0);
  CloseTextFile(namesFile);
  if (!OpenNames(path, folder)) return;
  if (RefusedAsTerminal(namesFile)) EndRun(kStatusSystemFailure);
  SkipByteOrderMark(namesFile);
  bool cutNoted = false;
  for (std::size_t lineNumber = 1; HasMoreData(namesFile); ++lineNumber) {
    ReadLineInto(namesFile, lineBuffer);
    std::string_view text = lineBuffer.View();
    if (text.size() == kLineCapacity) text = WholeCharacters(text);
    const bool blank = text.find_first_not_of(" \t") == std::string_view::npos;
    if (blank || text.front() == '*') continue;
    TakeLine(names, lineNumber, text, cutNoted);
  }
  lineBuffer.Clear();
  CloseTextFile(namesFile);
}

std::string_view NameOf(const NumberNames& names, std::string_view number) {
  if (names.count == 0 || number.empty()) return {};
  const std::size_t slot = SlotOf(names, number);
  return names.slots[slot] == 0 ? std::string_view() : names.names[names.slots[slot] - 1].name.View();
}

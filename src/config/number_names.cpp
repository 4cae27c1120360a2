// The file of names read line by line, each line parsed as its number and its name, the
// numbers found again through an open-addressing index over a fixed array.
#include "config/number_names.h"

#include <cerrno>

#include "config/settings.h"
#include "run/dos_path.h"
#include "run/line_reader.h"
#include "run/report.h"
#include "run/run_end.h"
#include "system/name_lookup.h"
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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The characters that may stand between two digits of a number, beside a single blank.
bool IsSeparator(char c) { return c == '-' || c == '.' || c == '/' || c == '(' || c == ')'; }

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
  ReportLine line = WhereInFile(namesFile, lineNumber);
  line.Append(" : « ");
  AppendOutsideText(line, text);
  line.Append(" » : ");
  line.Append(expected);
  AddReportLine(line);
  EndRun(kStatusSystemFailure);
}

// Where the separators after a digit at `at` lead: to the next digit of the number (its
// offset), or nowhere (`text.size()`), when a blank is followed by anything but a digit or
// "(" and a digit, a "(" by anything but a digit, or another character comes.
std::size_t NextDigitAfter(std::string_view text, std::size_t at) {
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) return i;
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const char afterNext = i + 2 < text.size() ? text[i + 2] : '\0';
    if (c == ' ' && !IsDigit(next) && !(next == '(' && IsDigit(afterNext))) break;
    if (c == '(' && !IsDigit(next)) break;
    if (c != ' ' && !IsSeparator(c)) break;
  }
  return text.size();
}

// Where the number that begins `text` ends: after its last digit, or after the ")" that
// closes it; 0 when `text` begins with no number ("(" and a digit, or a digit).
std::size_t NumberEnd(std::string_view text) {
  std::size_t at = text.starts_with('(') ? 1 : 0;
  if (at >= text.size() || !IsDigit(text[at])) return 0;
  std::size_t end = at;
  while (at < text.size()) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    end = at;
    at = NextDigitAfter(text, at);
  }
  if (end < text.size() && text[end] == ')') ++end;
  return end;
}

// The first `characters` characters of the UTF-8 text `text`, and whether it has more.
std::string_view FirstCharacters(std::string_view text, std::size_t characters, bool& more) {
  std::size_t bytes = 0;
  for (std::size_t count = 0; count < characters && bytes < text.size(); ++count) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(text.substr(bytes), codePoint);
    bytes += length == 0 ? 1 : length;
  }
  more = bytes < text.size();
  return text.substr(0, bytes);
}

// The note of a name that keeps its first 60 characters, once for the file.
void NoteNameCut(std::size_t lineNumber, std::string_view kept) {
  ReportLine note = WhereInFile(namesFile, lineNumber);
  note.Append(" : un nom garde ses 60 premiers caractères (« ");
  AppendOutsideText(note, kept);
  note.Append(" »)");
  AddReportLine(note);
}

// The note of a name cut where its line's 80 bytes end.
void NoteLineCut(std::size_t lineNumber, std::string_view kept) {
  ReportLine note = WhereInFile(namesFile, lineNumber);
  note.Append(" : la ligne a plus de 80 octets, et son nom s'arrête là (« ");
  AppendOutsideText(note, kept);
  note.Append("… »)");
  AddReportLine(note);
}

// What the reading of the file has noted so far.
struct NamesNotes {
  bool nameCutNoted = false;  // a name of more than 60 characters: one note for the file
  NoteCount linesCut;         // lines of more than 80 bytes
};

// Reads one line of names: its number's digits and its name, all the text after the
// blanks that end the number.
void TakeLine(NumberNames& names, std::size_t lineNumber, std::string_view text, NamesNotes& notes) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  const std::size_t at = NumberEnd(text);
  BoundedString<21> number;
  for (char c : text.substr(0, at))
    if (IsDigit(c)) number.Append(c);
  std::string_view name = text.substr(at);
  while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
  constexpr std::string_view kExpected =
      "attendu un numéro (chiffres, séparés d'un blanc, « - », « . », « / », « ( » ou « ) ») puis son nom";
  if (number.Empty() || name.empty()) BadLine(lineNumber, text, kExpected);
  if (number.Length() > 20) BadLine(lineNumber, text, "un numéro a au plus 20 chiffres");
  if (!IsUtf8(name)) BadLine(lineNumber, text, "le nom n'est pas du texte UTF-8");
  const std::size_t slot = SlotOf(names, number.View());
  if (names.slots[slot] != 0) BadLine(lineNumber, text, "ce numéro a déjà un nom plus haut dans le fichier");
  if (names.count == kNameCapacity) BadLine(lineNumber, text, "le fichier a plus de 1024 noms");
  bool longer = false;
  const std::string_view kept = FirstCharacters(name, kNameCharacters, longer);
  NumberName& entry = names.names[names.count];
  entry.number.Assign(number.View());
  entry.name.Assign(kept);
  if (longer && !notes.nameCutNoted) {
    notes.nameCutNoted = true;
    NoteNameCut(lineNumber, kept);
  }
  if (namesFile.lineLength > kLineCapacity && !longer && ListedNote(notes.linesCut)) NoteLineCut(lineNumber, kept);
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
  LinuxPath defaultPath;
  if (!JoinPath(folder, kDefaultName, defaultPath)) {
    ReportLine line("« ");
    AppendOutsideText(line, folder);
    line.Append("/");
    line.Append(kDefaultName);
    line.Append(" » n'a pas pu être cherché : ");
    AppendReason(line, errno);
    AddReportLine(line);
    EndRun(kStatusSystemFailure);
  }
  if (!NameExists(defaultPath.View())) return false;
  if (!OpenLinuxPath(namesFile, defaultPath.View())) EndRun(kStatusSystemFailure);
  return true;
}

}  // namespace

// The file's lines keep their first 80 bytes, as the configuration's do; a name cut so
// keeps its whole characters, with a note.
void ReadNumberNames(NumberNames& names, std::string_view path, std::string_view folder) {
  names.count = 0;
  names.slots.fill(0);
  CloseTextFile(namesFile);
  if (!OpenNames(path, folder)) return;
  if (RefusedAsTerminal(namesFile)) EndRun(kStatusSystemFailure);
  SkipByteOrderMark(namesFile);
  NamesNotes notes;
  std::size_t lineNumber = 0;
  while (HasMoreData(namesFile)) {
    ReadLineInto(namesFile, lineBuffer);
    ++lineNumber;
    std::string_view text = lineBuffer.View();
    if (namesFile.lineLength > kLineCapacity) text = WholeCharacters(text);
    const bool blank = text.find_first_not_of(" \t") == std::string_view::npos;
    if (blank || text.front() == '*') continue;
    TakeLine(names, lineNumber, text, notes);
  }
  // A Ctrl-Z is no end of a Linux file: the line that holds it is a bad line.
  if (namesFile.endedByCtrlZ) {
    const bool lineOfItsOwn = namesFile.ctrlZStartsALine || lineNumber == 0;
    BadLine(lineOfItsOwn ? lineNumber + 1 : lineNumber, lineOfItsOwn ? std::string_view() : lineBuffer.View(),
            "un Ctrl-Z (code 26) dans le fichier, qui n'en finit pas un fichier de texte Linux");
  }
  ReportNotesLeftOut(namesFile, notes.linesCut, "lignes de plus de 80 octets");
  lineBuffer.Clear();
  CloseTextFile(namesFile);
}

std::string_view NameOf(const NumberNames& names, std::string_view number) {
  if (names.count == 0 || number.empty()) return {};
  const std::size_t slot = SlotOf(names, number);
  return names.slots[slot] == 0 ? std::string_view() : names.names[names.slots[slot] - 1].name.View();
}

// The configuration reader: the seven data lines in their order, each tested as its
// field requires, the range check, the dates of the command line ("/A", --du, --au),
// then the zone line.
#include "config/config_reader.h"

#include <cerrno>
#include <cstdint>

#include "config/config_stamp.h"
#include "config/settings.h"
#include "config/zone_codes.h"
#include "run/dos_path.h"
#include "system/clock.h"
#include "system/name_lookup.h"
#include "run/report.h"
#include "run/run_end.h"
#include "text/cp437.h"
#include "text/decimal_conversion.h"
#include "text/number_format.h"

ConfigRequest configRequest;
TextFile configFile;

namespace {

constexpr std::string_view kConfigFileName = "zentik.cfg";

constexpr auto kCannotFind = Cp437("Impossible de trouver ZENTIK.CFG. Programme aborté !");
constexpr auto kIncomplete = Cp437("Erreur: le fichier de configuration est incomplet !");
constexpr auto kBadLogPath = Cp437("Erreur configuration (chemin d'accès au logfile de Qmodem)");
constexpr auto kBadPrefix = Cp437("Erreur configuration (votre préfixe)");
constexpr auto kBadUnitPrice = Cp437("Prix unité incorrect");
constexpr auto kBadVatRate = Cp437("Taux TVA incorrect");
constexpr auto kBadDateFormat = Cp437("Erreur configuration (format date)");
constexpr auto kBadStartDate = Cp437("Erreur configuration (date début)");
constexpr auto kBadEndDate = Cp437("Erreur configuration (date fin)");
constexpr auto kRangeReversed = Cp437("Erreur configuration: date début > date fin !");
constexpr auto kNoZoneLine = Cp437("Impossible de trouver les zones contigües au préfixe !");

// ---- Where a fault is ----

// The number of the line last read, 1 for the first: the report names it.
std::size_t lineNumber = 0;

// A fault of the line last read: its screen message, and the report's line that names
// the file, the line, the text found (between « and », so that a blank at its end shows)
// and what was expected there.
[[noreturn]] void FieldFault(std::string_view message, std::string_view expected) {
  ReportLine line = WhereInFile(configFile, lineNumber);
  line.Append(" : « ");
  AppendCp437(line, lineBuffer.View());
  line.Append(" » : ");
  line.Append(expected);
  AddReportLine(line);
  FatalStop(message);
}

// ---- Lines ----

// Empty lines and lines that begin with "*" or a blank are comments.
bool IsDataLine(const LineText& line) { return !line.Empty() && line.At(1) != '*' && line.At(1) != ' '; }

// Reads up to the next data line, `field`. A data line that nothing but Ctrl-Z or the
// end follows makes the file incomplete as well: the zone line must still come.
// Reads the next line, counted.
void ReadNextLine() {
  ReadLineInto(configFile, lineBuffer);
  ++lineNumber;
}

void ReadNextDataLine(std::string_view field) {
  do {
    ReadNextLine();
  } while (!IsDataLine(lineBuffer) && HasMoreData(configFile));
  if (HasMoreData(configFile)) return;
  ReportLine line = WhereInFile(configFile, lineNumber);
  line.Append(IsDataLine(lineBuffer) ? " : le fichier s'arrête après " : " : le fichier s'arrête avant ");
  line.Append(field);
  line.Append(" (attendu : sept lignes de données, puis la ligne des zones contiguës)");
  AddReportLine(line);
  FatalStop(kIncomplete);
}

// True when characters 3 and 6 are "/", as in DD/MM/YY.
bool HasDateSlashes(const LineText& line) { return line.At(3) == '/' && line.At(6) == '/'; }

// ---- Fields ----

// Field 1 is read and tested whether the command line names the log or not.
void ReadLogPath() {
  ReadNextDataLine("le chemin du journal");
  if (lineBuffer.At(2) != ':')
    FieldFault(kBadLogPath, "attendu le chemin DOS du journal, une lettre et « : » en tête (C:QMODEM.LOG)");
  settings.logPath.Assign(lineBuffer.View());
  settings.logPathCut = lineBuffer.Length() > settings.logPath.Capacity();
  settings.commandLineLog = configRequest.logPath;
}

// The folder of the configuration file of --config, from which a relative log path is
// taken: what comes before its last "/" ("/" itself for a file at the root); empty for a
// file of the current folder.
void StoreConfigFolder() {
  const std::string_view path = configRequest.configPath.View();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos)
    settings.configFolder.Clear();
  else
    settings.configFolder.Assign(path.substr(0, slash == 0 ? 1 : slash));
}

void ReadPrefix() {
  ReadNextDataLine("votre préfixe");
  if (lineBuffer.At(1) != '0') FieldFault(kBadPrefix, "attendu votre préfixe, qui commence par 0 (02)");
  settings.prefix.Assign(lineBuffer.View().substr(0, CodeLength(lineBuffer.View())));
}

// A decimal field: `field` names it, `example` shows one. The report says which
// character does not belong, or that the text ends too soon.
double ReadDecimalField(std::string_view message, std::string_view field, std::string_view example) {
  ReadNextDataLine(field);
  DecimalConversion number = ConvertDecimal(lineBuffer.View());
  if (number.errorPosition == 0) return number.value;
  ReportLine expected("attendu ");
  expected.Append(field);
  expected.Append(", un nombre avec un point décimal et rien après (");
  expected.Append(example);
  expected.Append(") ; ");
  if (static_cast<std::size_t>(number.errorPosition) > lineBuffer.Length()) {
    expected.Append("il finit trop tôt");
  } else {
    expected.Append("le caractère ");
    expected.Append(FormatInteger(number.errorPosition, 0).View());
    expected.Append(", « ");
    AppendCp437(expected, lineBuffer.Copy(static_cast<std::size_t>(number.errorPosition), 1));
    expected.Append(" », n'y a pas sa place");
  }
  FieldFault(message, expected.View());
}

void ReadDateFormat() {
  ReadNextDataLine("le format de la date");
  if (!HasDateSlashes(lineBuffer) || lineBuffer.Copy(7, 2) != "AA")
    FieldFault(kBadDateFormat, "attendu le format de la date du journal, JJ/MM/AA ou MM/JJ/AA, en capitales");
  settings.usDateFormat = lineBuffer.Copy(1, 8) != "JJ/MM/AA";
}

PeriodDay ReadDate(std::string_view message, std::string_view field) {
  ReadNextDataLine(field);
  if (!HasDateSlashes(lineBuffer) || lineBuffer.Length() > 8)
    FieldFault(message, "attendu une date JJ/MM/AA, « / » en 3e et 6e place, 8 caractères au plus");
  return PeriodDayOf(lineBuffer.View());
}

// The lines of the two dates, for the report of a period the wrong way round.
std::size_t startDateLine = 0;
std::size_t endDateLine = 0;

// A date of the period as the report shows it: « 01/06/92 ».
void AppendDate(ReportLine& line, const PeriodDay& date) {
  line.Append("« ");
  AppendCp437(line, date.text.View());
  line.Append(" »");
}

// The file's own period, its start after its end.
void CheckFileRange() {
  if (InOrder(settings.startDate, settings.endDate, false)) return;
  ReportLine line = WhereInFile(configFile, startDateLine);
  line.Append(" : la date de début ");
  AppendDate(line, settings.startDate);
  line.Append(" est postérieure à la date de fin ");
  AppendDate(line, settings.endDate);
  line.Append(" de la ligne ");
  line.Append(FormatInteger(static_cast<std::int64_t>(endDateLine), 0).View());
  AddReportLine(line);
  FatalStop(kRangeReversed);
}

// The period once --du or --au has replaced one of its dates (both together were
// checked with the command line): the report names the option and the file's date.
void CheckRequestedRange() {
  if (InOrder(settings.startDate, settings.endDate, settings.realDates)) return;
  const bool start = !configRequest.startDate.text.Empty();
  ReportLine line(start ? "la date de --du " : "la date de --au ");
  AppendDate(line, start ? settings.startDate : settings.endDate);
  line.Append(start ? " est postérieure à la date de fin " : " est antérieure à la date de début ");
  AppendDate(line, start ? settings.endDate : settings.startDate);
  line.Append(" de ");
  AppendName(line, configFile.name.View(), configFile.nameKind);
  AddReportLine(line);
  FatalStop(kRangeReversed);
}

// True when `date` is a day that exists: plain digits, a month from 01 to 12 and a day
// that its month has.
bool IsRealDay(const PeriodDay& date) {
  return !date.realKey.Empty() && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= DaysInMonth(date.year, date.month);
}

// A date of the file that the run takes as a real date (a four-digit --du or --au beside
// it) must be a day that exists: else the field's message, and the report names its line.
void CheckRealDay(const PeriodDay& date, std::size_t line, std::string_view message, std::string_view field) {
  if (IsRealDay(date)) return;
  ReportLine report = WhereInFile(configFile, line);
  report.Append(" : « ");
  AppendCp437(report, date.text.View());
  report.Append(" » : ");
  report.Append(field);
  report.Append(" sert de vraie date à côté d'une date de l'option en quatre chiffres, et ce n'est pas un jour "
                "qui existe (attendu JJ/MM/AA, comme 01/03/92)");
  AddReportLine(report);
  FatalStop(message);
}

// ---- The "/A" switch ----

// Today's date from the system clock, local time, as DD/MM/YY.
BoundedString<8> TodayText() {
  LocalTime today;
  if (!Today(today)) StopOnSystemFailure("lecture de", "l'horloge du système", errno);
  const std::int64_t twoDigitParts[3] = {today.day, today.month, today.year % 100};
  BoundedString<8> text;
  for (int part = 0; part < 3; ++part) {
    if (part > 0) text.Append('/');
    AppendTwoDigits(text, static_cast<int>(twoDigitParts[part]));
  }
  return text;
}

// The dates of the command line in place of the file's, once those have passed their
// tests and the range check: "/A" both by today's; --du the first, --au the last, and the
// range so made is checked again by the same rule.
void ApplyRequestedDates() {
  if (configRequest.today) {
    settings.startDate = PeriodDayOf(TodayText().View());
    settings.endDate = settings.startDate;
  }
  if (configRequest.startDate.text.Empty() && configRequest.endDate.text.Empty()) return;
  settings.realDates = configRequest.startDate.fourDigitYear || configRequest.endDate.fourDigitYear;
  if (!configRequest.startDate.text.Empty()) settings.startDate = configRequest.startDate;
  if (!configRequest.endDate.text.Empty()) settings.endDate = configRequest.endDate;
  if (settings.realDates && configRequest.startDate.text.Empty())
    CheckRealDay(settings.startDate, startDateLine, kBadStartDate, "la date de début");
  if (settings.realDates && configRequest.endDate.text.Empty())
    CheckRealDay(settings.endDate, endDateLine, kBadEndDate, "la date de fin");
  CheckRequestedRange();
}

// ---- The zone line ----

bool BeginsWithPrefix(const LineText& line) { return line.Copy(1, settings.prefix.Length()) == settings.prefix.View(); }

// A code of the zone line that holds anything but digits (a doubled blank shifts the
// codes after it, a letter is no code): the codes are kept as cut, and the note names
// the line and shows them so.
void NoteZoneCodes() {
  bool allDigits = true;
  for (const BoundedString<3>& entry : zoneTable.entries)
    for (char c : entry.View()) allDigits &= c >= '0' && c <= '9';
  if (allDigits) return;
  ReportLine note = WhereInFile(configFile, lineNumber);
  note.Append(" : « ");
  AppendCp437(note, lineBuffer.View());
  note.Append(" » : des codes de zones contiguës ne sont pas que des chiffres ; les codes lus sont ");
  bool first = true;
  for (const BoundedString<3>& entry : zoneTable.entries) {
    if (entry.Empty()) break;
    if (!first) note.Append(", ");
    note.Append("« ");
    AppendCp437(note, entry.View());
    note.Append(" »");
    first = false;
  }
  note.Append(" (un code a 2 chiffres quand son 2e est 2 ou 3, sinon 3, et un seul caractère le sépare du "
              "suivant)");
  AddReportLine(note);
}

// Reads up to the first line that begins with the prefix, comment or not, and cuts it.
void ReadZoneLine() {
  ReadNextLine();
  while (!BeginsWithPrefix(lineBuffer) && HasMoreData(configFile)) ReadNextLine();
  if (!BeginsWithPrefix(lineBuffer)) {
    ReportLine line;
    AppendName(line, configFile.name.View(), configFile.nameKind);
    line.Append(" : aucune ligne après la date de fin ne commence par votre préfixe « ");
    AppendCp437(line, settings.prefix.View());
    line.Append(" » (attendu : la ligne des zones contiguës, le préfixe puis les codes, comme « 02 03 015 »)");
    AddReportLine(line);
    FatalStop(kNoZoneLine, kIncomplete);
  }
  StoreZoneCodes(lineBuffer.Copy(settings.prefix.Length() + 2, kLineCapacity));
  NoteZoneCodes();
}

// Opens `name`; when it exists but cannot be opened, the report says so and why.
bool OpenNamed(std::string_view name) {
  if (OpenTextFile(configFile, name)) return true;
  ReportLine line("« ");
  AppendOutsideText(line, name);
  line.Append(" » existe mais n'a pas pu être ouvert : ");
  AppendReason(line, errno);
  AddReportLine(line);
  return false;
}

// The report of a path that the system could not look at, or that is too long to be
// one: "« D/zentik.cfg » ne peut pas être cherché : Permission denied".
void ReportUnsearchable(std::string_view folder, std::string_view name, int error) {
  ReportLine line("« ");
  AppendOutsideText(line, folder);
  if (!folder.empty() && !folder.ends_with('/')) line.Append("/");
  AppendOutsideText(line, name);
  line.Append(" » ne peut pas être cherché : ");
  AppendReason(line, error);
  AddReportLine(line);
}

// The report when no file of the name is in the folder: which folder was searched, and
// the option that names another.
void ReportNotFound(std::string_view folder) {
  ReportLine line("aucun fichier zentik.cfg (en capitales ou non) dans « ");
  if (folder.empty()) {
    DirectoryPath current;
    AppendOutsideText(line, CurrentDirectory(current) ? current.View() : std::string_view("."));
  } else {
    AppendOutsideText(line, folder);
  }
  line.Append(" » ; --config FICHIER ou --config RÉPERTOIRE en nomme un autre");
  AddReportLine(line);
}

// The configuration of `folder` (empty: the current folder), as its name is found: on a
// file system that tells letter cases apart, a name that differs from "zentik.cfg" only
// in case (ZENTIK.CFG, as DOS wrote it) is looked for only when nothing at all has the
// name "zentik.cfg": a zentik.cfg that cannot be opened (refused, a directory, a dangling
// link) is never replaced by another file. The file found is then the one the command
// line names, so that a relative log path is taken from its folder.
// When the folder may not be searched or listed, or the path is too long, the report
// gives the system's reason instead.
bool OpenConfigIn(std::string_view folder) {
  LinuxPath path;
  if (!JoinPath(folder, kConfigFileName, path)) {
    ReportUnsearchable(folder, kConfigFileName, errno);
    return false;
  }
  const NameLookup lookup = LookUpName(path.View());
  if (lookup == NameLookup::Unknown) {
    ReportUnsearchable(folder, kConfigFileName, errno);
    return false;
  }
  if (lookup == NameLookup::Missing) {
    FileName otherCase;
    if (!FindNameIgnoringCase(folder, kConfigFileName, otherCase)) {
      if (errno == 0)
        ReportNotFound(folder);
      else
        ReportUnsearchable(folder, "", errno);
      return false;
    }
    if (!JoinPath(folder, otherCase.View(), path)) {
      ReportUnsearchable(folder, otherCase.View(), errno);
      return false;
    }
  }
  if (!folder.empty()) configRequest.configPath = path;
  return OpenNamed(path.View());
}

}  // namespace

// A Windows editor may put a UTF-8 byte-order mark before the first line; it is no data.
// The file that --config names is opened as it is given, and the report says why it
// could not be; a directory that --config names is searched as the current one is.
void OpenConfig() {
  const std::string_view requested = configRequest.configPath.View();
  const bool opened = requested.empty()          ? OpenConfigIn("")
                      : IsDirectory(requested) ? OpenConfigIn(requested)
                                               : OpenLinuxPath(configFile, requested);
  if (!opened || RefusedAsTerminal(configFile)) FatalStop(kCannotFind);
  SkipByteOrderMark(configFile);
  if (!HasMoreData(configFile)) {
    ReportLine line("« ");
    AppendName(line, configFile.name.View(), configFile.nameKind);
    line.Append(" » est vide, ou commence par Ctrl-Z (attendu : sept lignes de données, puis la ligne des zones)");
    AddReportLine(line);
    FatalStop(kCannotFind);
  }
}

void ReadConfig() {
  lineNumber = 0;
  StoreConfigStamp(configFile);
  StoreConfigFolder();
  ReadLogPath();
  ReadPrefix();
  settings.unitPrice = ReadDecimalField(kBadUnitPrice, "le prix d'une unité", "0.73");
  settings.vatRate = ReadDecimalField(kBadVatRate, "le taux de TVA en pour cent", "18.6");
  ReadDateFormat();
  settings.startDate = ReadDate(kBadStartDate, "la date de début");
  startDateLine = lineNumber;
  settings.endDate = ReadDate(kBadEndDate, "la date de fin");
  endDateLine = lineNumber;
  CheckFileRange();
  ApplyRequestedDates();
  ReadZoneLine();
  lineBuffer.Clear();
}

void CloseConfig() { CloseTextFile(configFile); }

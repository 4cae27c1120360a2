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

// ---- Lines ----

// Empty lines and lines that begin with "*" or a blank are comments.
bool IsDataLine(const LineText& line) { return !line.Empty() && line.At(1) != '*' && line.At(1) != ' '; }

// Reads up to the next data line. A data line that nothing but Ctrl-Z or the end
// follows makes the file incomplete as well: the zone line must still come.
void ReadNextDataLine() {
  do {
    ReadLineInto(configFile, lineBuffer);
  } while (!IsDataLine(lineBuffer) && HasMoreData(configFile));
  if (!HasMoreData(configFile)) FatalStop(kIncomplete);
}

// True when characters 3 and 6 are "/", as in DD/MM/YY.
bool HasDateSlashes(const LineText& line) { return line.At(3) == '/' && line.At(6) == '/'; }

// ---- Fields ----

// Field 1 is read and tested whether the command line names the log or not.
void ReadLogPath() {
  ReadNextDataLine();
  if (lineBuffer.At(2) != ':') FatalStop(kBadLogPath);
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
  ReadNextDataLine();
  if (lineBuffer.At(1) != '0') FatalStop(kBadPrefix);
  settings.prefix.Assign(lineBuffer.View().substr(0, CodeLength(lineBuffer.View())));
}

double ReadDecimalField(std::string_view message) {
  ReadNextDataLine();
  DecimalConversion number = ConvertDecimal(lineBuffer.View());
  if (number.errorPosition != 0) FatalStop(message);
  return number.value;
}

void ReadDateFormat() {
  ReadNextDataLine();
  if (!HasDateSlashes(lineBuffer) || lineBuffer.Copy(7, 2) != "AA") FatalStop(kBadDateFormat);
  settings.usDateFormat = lineBuffer.Copy(1, 8) != "JJ/MM/AA";
}

PeriodDay ReadDate(std::string_view message) {
  ReadNextDataLine();
  if (!HasDateSlashes(lineBuffer) || lineBuffer.Length() > 8) FatalStop(message);
  return PeriodDayOf(lineBuffer.View());
}

void CheckRange() {
  if (!InOrder(settings.startDate, settings.endDate)) FatalStop(kRangeReversed);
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
    text.Append(static_cast<char>('0' + twoDigitParts[part] / 10));
    text.Append(static_cast<char>('0' + twoDigitParts[part] % 10));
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
  if (!configRequest.startDate.text.Empty()) settings.startDate = configRequest.startDate;
  if (!configRequest.endDate.text.Empty()) settings.endDate = configRequest.endDate;
  CheckRange();
}

// ---- The zone line ----

bool BeginsWithPrefix(const LineText& line) { return line.Copy(1, settings.prefix.Length()) == settings.prefix.View(); }

// Reads up to the first line that begins with the prefix, comment or not, and cuts it.
void ReadZoneLine() {
  ReadLineInto(configFile, lineBuffer);
  while (!BeginsWithPrefix(lineBuffer) && HasMoreData(configFile)) ReadLineInto(configFile, lineBuffer);
  if (!BeginsWithPrefix(lineBuffer)) FatalStop(kNoZoneLine, kIncomplete);
  StoreZoneCodes(lineBuffer.Copy(settings.prefix.Length() + 2, kLineCapacity));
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

// On a file system that tells letter cases apart, a name that differs from "zentik.cfg"
// only in case (ZENTIK.CFG, as DOS wrote it) is looked for only when nothing at all has
// the name "zentik.cfg": a zentik.cfg that cannot be opened (refused, a directory, a
// dangling link) is never replaced by another file.
bool OpenConfigFile() {
  if (NameExists(kConfigFileName)) return OpenNamed(kConfigFileName);
  FileName otherCase;
  return FindNameIgnoringCase("", kConfigFileName, otherCase) && OpenNamed(otherCase.View());
}

}  // namespace

// A Windows editor may put a UTF-8 byte-order mark before the first line; it is no data.
// The file that --config names is opened as it is given, and the report says why it
// could not be.
void OpenConfig() {
  const bool opened =
      configRequest.configPath.Empty() ? OpenConfigFile() : OpenLinuxPath(configFile, configRequest.configPath.View());
  if (!opened) FatalStop(kCannotFind);
  SkipByteOrderMark(configFile);
  if (!HasMoreData(configFile)) FatalStop(kCannotFind);
}

void ReadConfig() {
  StoreConfigStamp(configFile);
  StoreConfigFolder();
  ReadLogPath();
  ReadPrefix();
  settings.unitPrice = ReadDecimalField(kBadUnitPrice);
  settings.vatRate = ReadDecimalField(kBadVatRate);
  ReadDateFormat();
  settings.startDate = ReadDate(kBadStartDate);
  settings.endDate = ReadDate(kBadEndDate);
  CheckRange();
  ApplyRequestedDates();
  ReadZoneLine();
  lineBuffer.Clear();
}

void CloseConfig() { CloseTextFile(configFile); }

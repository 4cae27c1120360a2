// The configuration reader: what each file gives in Settings and ZoneTable, and the
// message and report line each faulty file stops with; and the file of names read beside
// it.
#include "config/config_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "config/number_names.h"
#include "config/settings.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace {

const std::string kCannotFind(Cp437("Impossible de trouver ZENTIK.CFG. Programme aborté !").View());
const std::string kIncomplete(Cp437("Erreur: le fichier de configuration est incomplet !").View());
const std::string kBadLogPath(Cp437("Erreur configuration (chemin d'accès au logfile de Qmodem)").View());
const std::string kBadPrefix(Cp437("Erreur configuration (votre préfixe)").View());
const std::string kBadUnitPrice(Cp437("Prix unité incorrect").View());
const std::string kBadVatRate(Cp437("Taux TVA incorrect").View());
const std::string kBadDateFormat(Cp437("Erreur configuration (format date)").View());
const std::string kBadStartDate(Cp437("Erreur configuration (date début)").View());
const std::string kBadEndDate(Cp437("Erreur configuration (date fin)").View());
const std::string kRangeReversed(Cp437("Erreur configuration: date début > date fin !").View());
const std::string kNoZoneLine(Cp437("Impossible de trouver les zones contigües au préfixe !").View());

// The lines of a complete file, with comments between the fields: fields 1 to 7 and the
// zone line are entries 1, 3, 4, 6, 7, 9, 10 and 12.
std::vector<std::string> ExampleLines() {
  return {"* Configuration - analyse du log de Qmodem",
          "C:\\QMODEM\\QMODEM.LOG",
          "* Votre prefixe",
          "02",
          "4.80",
          "* TVA",
          "19.5",
          "MM/JJ/AA",
          "",
          "01/03/92",
          "31/03/92",
          " * Zones contigues",
          "02 03 015 016 050 067"};
}

constexpr int kFieldLine[9] = {0, 1, 3, 4, 6, 7, 9, 10, 12};

// The example with field `field` (1 to 8, 8 the zone line) written as `text`.
std::string WithField(int field, const std::string& text) {
  std::vector<std::string> lines = ExampleLines();
  lines[kFieldLine[field]] = text;
  return CrLfLines(lines);
}

// The example with two fields changed.
std::string WithFields(int field, const std::string& text, int otherField, const std::string& otherText) {
  std::vector<std::string> lines = ExampleLines();
  lines[kFieldLine[field]] = text;
  lines[kFieldLine[otherField]] = otherText;
  return CrLfLines(lines);
}

// The example with the prefix line `prefixLine` and a zone line beginning with
// `zonePrefix`.
std::string WithPrefix(const std::string& prefixLine, const std::string& zonePrefix) {
  std::vector<std::string> lines = ExampleLines();
  lines[kFieldLine[2]] = prefixLine;
  lines[kFieldLine[8]] = zonePrefix + " 03";
  return CrLfLines(lines);
}

// The example's lines up to and including field `field`, and nothing after.
std::string UpToField(int field, const std::string& text) {
  std::vector<std::string> lines = ExampleLines();
  lines[kFieldLine[field]] = text;
  lines.resize(kFieldLine[field] + 1);
  return CrLfLines(lines);
}

std::string TrimmedRow(int row) {
  std::string text = ModelRow(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// How the reader ended: its outcome and, for a stop, the first three message lines
// (empty where there is none), with the screen's first row, which it must leave alone.
struct ReadResult {
  RunOutcome outcome;
  std::string row1, row2, row3;
  std::string screenRow1;
};

// Runs OpenConfig and ReadConfig in `dir` on the model screen, then closes the file.
ReadResult RunReader(TempDir& dir) {
  dir.Enter();
  InitConsoleModelOnly();
  ReadResult result;
  result.outcome = RunUntilStop([] {
    OpenConfig();
    ReadConfig();
  });
  std::string* rows[] = {&result.row1, &result.row2, &result.row3};
  for (std::size_t i = 0; i < result.outcome.lines.size() && i < 3; ++i) *rows[i] = result.outcome.lines[i];
  result.screenRow1 = TrimmedRow(1);
  if (configFile.input.fd >= 0) CloseConfig();
  return result;
}

ReadResult RunReaderOn(const std::string& bytes) {
  TempDir dir;
  dir.WriteFile("zentik.cfg", bytes);
  return RunReader(dir);
}

// The settings and zones of ExampleLines().
void ExpectTheExampleSettings() {
  EXPECT_EQ(settings.logPath.View(), "C:\\QMODEM\\QMODEM.LOG");
  EXPECT_EQ(settings.prefix.View(), "02");
  EXPECT_EQ(settings.unitPrice, 4.8);
  EXPECT_EQ(settings.vatRate, 19.5);
  EXPECT_TRUE(settings.usDateFormat);
  EXPECT_EQ(settings.startDate.text.View(), "01/03/92");
  EXPECT_EQ(settings.endDate.text.View(), "31/03/92");
  const char* codes[] = {"03", "015", "016", "050", "067"};
  for (std::size_t i = 0; i < kZoneCount; ++i)
    EXPECT_EQ(zoneTable.entries[i].View(), i < 5 ? codes[i] : "") << "entry " << i + 1;
}

class ConfigReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { configRequest = ConfigRequest{}; }
  void TearDown() override { configRequest = ConfigRequest{}; }
};

// ---- Stops ----

// A fault's screen message, its first two lines, and the report's line that says where
// it is: the file, the line (counted from 1, comments included), the text found between
// « and » and what was expected there.
struct StopCase {
  const char* what;
  std::string bytes;
  std::string firstLine;
  std::string secondLine;
  std::string report;  // without "zentik : " and the line feed; empty: no line
};

// The report of a file that ends at line `line`, after or before the field `field`.
std::string EndsAfter(int line, const std::string& field) {
  return "zentik.cfg, ligne " + std::to_string(line) + " : le fichier s'arrête après " + field +
         " (attendu : sept lignes de données, puis la ligne des zones contiguës)";
}
std::string EndsBefore(int line, const std::string& field) {
  return "zentik.cfg, ligne " + std::to_string(line) + " : le fichier s'arrête avant " + field +
         " (attendu : sept lignes de données, puis la ligne des zones contiguës)";
}
// The report of line `line`, whose text is `text`.
std::string AtLine(int line, const std::string& text, const std::string& expected) {
  return "zentik.cfg, ligne " + std::to_string(line) + " : « " + text + " » : " + expected;
}
const std::string kExpectedPath = "attendu le chemin DOS du journal, une lettre et « : » en tête (C:QMODEM.LOG)";
const std::string kExpectedPrefix = "attendu votre préfixe, qui commence par 0 (02)";
const std::string kExpectedPrice =
    "attendu le prix d'une unité, un nombre avec un point décimal et rien après (0.73) ; ";
const std::string kExpectedRate =
    "attendu le taux de TVA en pour cent, un nombre avec un point décimal et rien après (18.6) ; ";
const std::string kExpectedFormat = "attendu le format de la date du journal, JJ/MM/AA ou MM/JJ/AA, en capitales";
const std::string kExpectedDate = "attendu une date JJ/MM/AA, « / » en 3e et 6e place, 8 caractères au plus";
const std::string kEmptyReport =
    "« zentik.cfg » est vide, ou commence par Ctrl-Z (attendu : sept lignes de données, puis la ligne des zones)";
const std::string kNoZoneReport =
    "zentik.cfg : aucune ligne après la date de fin ne commence par votre préfixe « 02 » (attendu : la ligne des "
    "zones contiguës, le préfixe puis les codes, comme « 02 03 015 »)";
// The character at `position` that does not belong in a number.
std::string NotInItsPlace(int position, const std::string& character) {
  return "le caractère " + std::to_string(position) + ", « " + character + " », n'y a pas sa place";
}

// Fields 1 to 7 and the zone line are lines 2, 4, 5, 7, 8, 10, 11 and 13 of the example.
TEST_F(ConfigReaderTest, EachFaultStopsWithItsMessage) {
  const std::vector<StopCase> cases = {
      // An empty file is taken as none, and the report says that it is there but empty.
      {"empty file", "", kCannotFind, "", kEmptyReport},
      {"Ctrl-Z first", "\x1a" + CrLfLines(ExampleLines()), kCannotFind, "", kEmptyReport},
      {"comments only", CrLfLines({"* one", "", " two"}), kIncomplete, "", EndsBefore(3, "le chemin du journal")},
      {"comments only, no final line end", "* one\r\n* two", kIncomplete, "", EndsBefore(2, "le chemin du journal")},
      {"ends after the end date", UpToField(7, "31/03/92"), kIncomplete, "", EndsAfter(11, "la date de fin")},
      {"ends on a malformed end date", UpToField(7, "31-03-1992 !"), kIncomplete, "", EndsAfter(11, "la date de fin")},
      {"ends on a malformed log path", UpToField(1, "QMODEM.LOG"), kIncomplete, "",
       EndsAfter(2, "le chemin du journal")},
      {"ends on a malformed price", UpToField(3, "4,80"), kIncomplete, "", EndsAfter(5, "le prix d'une unité")},
      {"ends with comments after the VAT rate", UpToField(4, "19.5") + "* fin\r\n\r\n", kIncomplete, "",
       EndsBefore(9, "le format de la date")},
      {"a field followed by Ctrl-Z only", UpToField(2, "02") + "\x1a\r\n05\r\n", kIncomplete, "",
       EndsAfter(4, "votre préfixe")},
      {"last field without a line end", CrLfLines({"C:\\Q.LOG", "02", "4.8", "19.5", "JJ/MM/AA", "01/03/92"}) + "31/03/92",
       kIncomplete, "", EndsAfter(7, "la date de fin")},
      {"path without a drive", WithField(1, "QMODEM.LOG"), kBadLogPath, "", AtLine(2, "QMODEM.LOG", kExpectedPath)},
      {"path with a tab first", WithField(1, "\tC:\\Q.LOG"), kBadLogPath, "", AtLine(2, "○C:\\Q.LOG", kExpectedPath)},
      {"prefix 2", WithField(2, "2"), kBadPrefix, "", AtLine(4, "2", kExpectedPrefix)},
      {"prefix 32", WithField(2, "32"), kBadPrefix, "", AtLine(4, "32", kExpectedPrefix)},
      {"price with a comma", WithField(3, "4,80"), kBadUnitPrice, "",
       AtLine(5, "4,80", kExpectedPrice + NotInItsPlace(2, ","))},
      {"price with a trailing blank", WithField(3, "0.73 "), kBadUnitPrice, "",
       AtLine(5, "0.73 ", kExpectedPrice + NotInItsPlace(5, " "))},
      {"price with its unit", WithField(3, "4.80 frs"), kBadUnitPrice, "",
       AtLine(5, "4.80 frs", kExpectedPrice + NotInItsPlace(5, " "))},
      {"price that ends too soon", WithField(3, "1e"), kBadUnitPrice, "",
       AtLine(5, "1e", kExpectedPrice + "il finit trop tôt")},
      {"price of a point and nothing after", WithField(3, "5."), kBadUnitPrice, "",
       AtLine(5, "5.", kExpectedPrice + "il finit trop tôt")},
      {"VAT rate with a comma", WithField(4, "18,6"), kBadVatRate, "",
       AtLine(7, "18,6", kExpectedRate + NotInItsPlace(3, ","))},
      {"VAT rate with a percent", WithField(4, "18.6%"), kBadVatRate, "",
       AtLine(7, "18.6%", kExpectedRate + NotInItsPlace(5, "%"))},
      {"date format in lower case", WithField(5, "jj/mm/aa"), kBadDateFormat, "",
       AtLine(8, "jj/mm/aa", kExpectedFormat)},
      {"date format with aa", WithField(5, "JJ/MM/aa"), kBadDateFormat, "", AtLine(8, "JJ/MM/aa", kExpectedFormat)},
      {"date format with dashes", WithField(5, "JJ-MM-AA"), kBadDateFormat, "", AtLine(8, "JJ-MM-AA", kExpectedFormat)},
      {"date format too short", WithField(5, "JJ/MM/A"), kBadDateFormat, "", AtLine(8, "JJ/MM/A", kExpectedFormat)},
      {"start date without zeros", WithField(6, "1/3/92"), kBadStartDate, "", AtLine(10, "1/3/92", kExpectedDate)},
      {"start date with four-digit year", WithField(6, "01/03/1992"), kBadStartDate, "",
       AtLine(10, "01/03/1992", kExpectedDate)},
      {"start date and a blank", WithField(6, "01/03/92 "), kBadStartDate, "", AtLine(10, "01/03/92 ", kExpectedDate)},
      {"end date with dashes", WithField(7, "31-03-92"), kBadEndDate, "", AtLine(11, "31-03-92", kExpectedDate)},
      {"start after end", WithField(6, "01/04/92"), kRangeReversed, "",
       "zentik.cfg, ligne 10 : la date de début « 01/04/92 » est postérieure à la date de fin « 31/03/92 » de la "
       "ligne 11"},
      {"range across the century", WithFields(6, "31/12/99", 7, "01/01/00"), kRangeReversed, "",
       "zentik.cfg, ligne 10 : la date de début « 31/12/99 » est postérieure à la date de fin « 01/01/00 » de la "
       "ligne 11"},
      {"no zone line, comments after", WithField(8, "* pas de zones") + "* fin\r\n", kNoZoneLine, kIncomplete,
       kNoZoneReport},
      {"no zone line, other data after", WithField(8, "03 015 016"), kNoZoneLine, kIncomplete, kNoZoneReport},
      {"zone line after Ctrl-Z", WithField(8, "* zones") + "\x1a" "02 03\r\n", kNoZoneLine, kIncomplete, kNoZoneReport},
      {"prefix blank-first is no zone line", WithField(8, " 02 03"), kNoZoneLine, kIncomplete, kNoZoneReport},
      // Of several faults, the first in the file is reported.
      {"price and start date both bad", WithFields(3, "4,80", 6, "1/3/92"), kBadUnitPrice, "",
       AtLine(5, "4,80", kExpectedPrice + NotInItsPlace(2, ","))},
      {"path and zone line both bad", WithFields(1, "QMODEM.LOG", 8, "* none"), kBadLogPath, "",
       AtLine(2, "QMODEM.LOG", kExpectedPath)},
      {"bad range and no zone line", WithFields(6, "01/04/92", 8, "* none"), kRangeReversed, "",
       "zentik.cfg, ligne 10 : la date de début « 01/04/92 » est postérieure à la date de fin « 31/03/92 » de la "
       "ligne 11"},
  };
  for (const StopCase& c : cases) {
    ClearReport();
    ReadResult result = RunReaderOn(c.bytes);
    EXPECT_TRUE(result.outcome.stopped) << c.what;
    EXPECT_EQ(result.outcome.status, kStatusFatalMessage) << c.what;
    EXPECT_EQ(result.row1, c.firstLine) << c.what;
    EXPECT_EQ(result.row2, c.secondLine) << c.what;
    EXPECT_EQ(result.row3, "") << c.what;
    EXPECT_EQ(Report(), c.report.empty() ? "" : "zentik : " + c.report + "\n") << c.what;
  }
  ClearReport();
}

TEST_F(ConfigReaderTest, AMissingFileOrADirectoryOfThatNameCannotBeFound) {
  {
    // The report names the folder searched, as the system gives it, and --config.
    TempDir empty;
    ClearReport();
    EXPECT_EQ(RunReader(empty).row1, kCannotFind);
    EXPECT_EQ(Report(), "zentik : aucun fichier zentik.cfg (en capitales ou non) dans « " +
                            std::filesystem::current_path().string() +
                            " » ; --config FICHIER ou --config RÉPERTOIRE en nomme un autre\n");
    ClearReport();
  }
  {
    TempDir withDirectory;
    withDirectory.MakeDirectory("zentik.cfg");
    ReadResult result = RunReader(withDirectory);
    EXPECT_EQ(result.outcome.status, kStatusFatalMessage);
    EXPECT_EQ(result.row1, kCannotFind);
  }
  {
    TempDir withDirectory;
    withDirectory.MakeDirectory("ZENTIK.CFG");
    EXPECT_EQ(RunReader(withDirectory).row1, kCannotFind);
  }
}

TEST_F(ConfigReaderTest, TheSwitchComesAfterTheFieldAndRangeTests) {
  configRequest.today = true;
  EXPECT_EQ(RunReaderOn(WithField(6, "1/3/92")).row1, kBadStartDate);
  EXPECT_EQ(RunReaderOn(WithField(7, "31/03/1992")).row1, kBadEndDate);
  EXPECT_EQ(RunReaderOn(WithField(6, "01/04/92")).row1, kRangeReversed);
}

// ---- Values ----

// The example in every form an editor or a transfer may give it: DOS line ends, Linux
// ones, old Mac ones, all mixed, and with the byte-order mark of a Windows editor.
TEST_F(ConfigReaderTest, TheExampleFileGivesItsSettingsAndZones) {
  const std::string kByteOrderMark = "\xEF\xBB\xBF";
  const struct {
    const char* form;
    std::string bytes;
  } forms[] = {
      {"CR LF", CrLfLines(ExampleLines())},
      {"LF", JoinedLines(ExampleLines(), {"\n"})},
      {"CR", JoinedLines(ExampleLines(), {"\r"})},
      {"mixed", JoinedLines(ExampleLines(), {"\r\n", "\n", "\r", "\n"})},
      {"byte-order mark, CR LF", kByteOrderMark + CrLfLines(ExampleLines())},
      {"byte-order mark, LF", kByteOrderMark + JoinedLines(ExampleLines(), {"\n"})},
  };
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    settings = Settings{};
    zoneTable = ZoneTable{};
    ReadResult result = RunReaderOn(f.bytes);
    ASSERT_FALSE(result.outcome.stopped) << result.row1;
    ExpectTheExampleSettings();
    EXPECT_TRUE(lineBuffer.Empty());
    EXPECT_TRUE(result.screenRow1.empty()) << "nothing written on the screen";
  }
}

// A line that begins with a blank is a comment wherever it stands: before the first field,
// between any two, or before the zone line. Each of these, read as data, would fail the
// field after it (or, before the zone line, give other zones).
TEST_F(ConfigReaderTest, AnIndentedLineIsACommentBetweenAnyTwoFields) {
  const struct {
    const char* place;
    int afterField;  // 0: the file's first line
    std::string comment;
  } cases[] = {
      {"before the log path", 0, " C:\\QMODEM\\ANCIEN.LOG"},
      {"between the log path and the prefix", 1, " 02 Paris"},
      {"between the prefix and the unit price", 2, "  4.80 depuis 1991"},
      {"between the unit price and the VAT rate", 3, " 18.6 avant 1992"},
      {"between the VAT rate and the date format", 4, " JJ/MM/AA"},
      {"between the date format and the start date", 5, " 01/01/92"},
      {"between the start and the end date", 6, "    31/12/92"},
      {"between the end date and the zone line", 7, " 02 03 015"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    std::vector<std::string> lines = ExampleLines();
    const std::size_t at = c.afterField == 0 ? 0 : static_cast<std::size_t>(kFieldLine[c.afterField]) + 1;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), c.comment);
    settings = Settings{};
    zoneTable = ZoneTable{};
    ReadResult result = RunReaderOn(CrLfLines(lines));
    EXPECT_FALSE(result.outcome.stopped) << result.row1;
    if (!result.outcome.stopped) ExpectTheExampleSettings();
  }
}

// The byte-order mark counts only at the very start: before the first data line, after
// comment lines, it is part of that line and fails the field.
TEST_F(ConfigReaderTest, AByteOrderMarkLaterInTheFileIsNoMark) {
  std::vector<std::string> lines = ExampleLines();
  lines[1] = "\xEF\xBB\xBF" + lines[1];
  ReadResult result = RunReaderOn(CrLfLines(lines));
  EXPECT_TRUE(result.outcome.stopped);
  EXPECT_EQ(result.row1, kBadLogPath);
}

// Field `field` as it was stored, written as a text.
std::string StoredField(int field) {
  switch (field) {
    case 1: return std::string(settings.logPath.View()) + (settings.logPathCut ? " (cut)" : "");
    case 2: return std::string(settings.prefix.View());
    case 3: return std::to_string(settings.unitPrice);
    case 4: return std::to_string(settings.vatRate);
    case 5: return settings.usDateFormat ? "MM/DD" : "DD/MM";
    case 6: return std::string(settings.startDate.text.View());
    default: return std::string(settings.endDate.text.View());
  }
}

struct FieldCase {
  const char* what;
  int field;
  std::string line;
  std::string stored;
};

TEST_F(ConfigReaderTest, FieldsAreStoredAsTheirRulesSay) {
  const std::string longPath = "D:" + std::string(50, 'p');
  const std::vector<FieldCase> cases = {
      {"path cut to 40", 1, longPath, longPath.substr(0, 40) + " (cut)"},
      {"path of 40", 1, longPath.substr(0, 40), longPath.substr(0, 40)},
      {"any drive letter, any text", 1, "x:", "x:"},
      {"prefix and a town", 2, "02 Paris", "02"},
      {"prefix of three", 2, "015", "015"},
      {"prefix line longer", 2, "0156", "015"},
      {"prefix 03", 2, "03", "03"},
      {"price 0", 3, "0", std::to_string(0.0)},
      {"price -1", 3, "-1", std::to_string(-1.0)},
      {"price with exponent", 3, "48E-1", std::to_string(4.8)},
      {"VAT rate 18.6", 4, "18.6", std::to_string(18.6)},
      {"format JJ/MM/AA", 5, "JJ/MM/AA", "DD/MM"},
      {"format JJ/MM/AA with comment", 5, "JJ/MM/AA (jour/mois/an)", "DD/MM"},
      {"format MM/JJ/AA", 5, "MM/JJ/AA", "MM/DD"},
      {"format XX/YY/AA", 5, "XX/YY/AA", "MM/DD"},
      {"start of 6 characters", 6, "01/03/", "01/03/"},
      {"start of 7 characters", 6, "01/03/9", "01/03/9"},
      {"equal dates", 6, "31/03/92", "31/03/92"},
      {"end date", 7, "01/04/92", "01/04/92"},
  };
  for (const FieldCase& c : cases) {
    // A prefix needs a zone line that begins with it.
    std::string file = c.field == 2 ? WithPrefix(c.line, c.stored) : WithField(c.field, c.line);
    ReadResult result = RunReaderOn(file);
    ASSERT_FALSE(result.outcome.stopped) << c.what << ": " << result.row1;
    EXPECT_EQ(StoredField(c.field), c.stored) << c.what;
  }
}

// The entries of zoneTable, up to the last non-empty one.
std::vector<std::string> Zones() {
  std::vector<std::string> codes;
  for (const BoundedString<3>& entry : zoneTable.entries) codes.emplace_back(entry.View());
  while (!codes.empty() && codes.back().empty()) codes.pop_back();
  return codes;
}

struct ZoneCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> codes;
  bool noted = false;  // a code holds anything but digits: the report's note shows the line and the codes
};

std::string TwentyOneShortCodes() {
  std::string line = "02";
  for (int i = 1; i <= 21; ++i) line += " " + std::string(1, static_cast<char>('A' + i - 1)) + "2";
  return line;  // 2 + 21 * 3 = 65 characters
}

TEST_F(ConfigReaderTest, TheZoneLineIsCutByTheCodeLengthRule) {
  std::vector<std::string> twenty;
  for (int i = 1; i <= 20; ++i) twenty.push_back(std::string(1, static_cast<char>('A' + i - 1)) + "2");
  std::string cutLine = "02";  // 3-character codes 500..519: the 20th starts at column 80
  std::vector<std::string> cutCodes;
  for (int i = 0; i < 20; ++i) {
    cutLine += " 5" + std::string(i < 10 ? "0" : "1") + std::to_string(i % 10);
    cutCodes.push_back(i < 19 ? cutLine.substr(cutLine.size() - 3) : "5");
  }
  const std::vector<ZoneCase> cases = {
      {"any separator", WithField(8, "02 03,015/016"), {"03", "015", "016"}},
      // After a doubled separator the next cut takes the second blank and two digits
      // and removes four characters: the last digit goes with them.
      {"doubled separator shifts the codes", WithField(8, "02 015  016"), {"015", " 01"}, true},
      {"doubled separator, longer tail", WithField(8, "02 015  01678"), {"015", " 01", "78"}, true},
      {"a code breaking the rule shifts the codes", WithField(8, "02 023 015"), {"02", " 01"}, true},
      {"prefix alone", WithField(8, "02"), {}},
      {"prefix and a blank", WithField(8, "02 "), {}},
      {"any separator after the prefix", WithField(8, "02-03"), {"03"}},
      {"trailing characters make one more code", WithField(8, "02 015 0"), {"015", "0"}},
      {"zone line is the last line, no line end", CrLfLines(ExampleLines()).substr(0, CrLfLines(ExampleLines()).size() - 2),
       {"03", "015", "016", "050", "067"}},
      {"lines before it are ignored, even data-like",
       UpToField(7, "31/03/92") + CrLfLines({"C:\\AUTRE.LOG", "015 016", "0", "02 016"}), {"016"}},
      {"the first line with the prefix is taken", WithField(8, "02 03") + "02 015\r\n", {"03"}},
      {"lines after it have no effect", WithField(8, "02 03") + "\x1a garbage\r\n" + std::string(300, '#'), {"03"}},
      {"twenty codes", WithField(8, TwentyOneShortCodes().substr(0, 62)), twenty, true},
      {"a 21st code is ignored", WithField(8, TwentyOneShortCodes()), twenty, true},
      {"a code cut by the 80-character limit", WithField(8, cutLine), cutCodes},
  };
  for (const ZoneCase& c : cases) {
    // Leftovers of an earlier case must be cleared.
    for (BoundedString<3>& entry : zoneTable.entries) entry.Assign("old");
    ClearReport();
    ReadResult result = RunReaderOn(c.bytes);
    ASSERT_FALSE(result.outcome.stopped) << c.what << ": " << result.row1;
    EXPECT_EQ(Zones(), c.codes) << c.what;
    EXPECT_EQ(Report().find("des codes de zones contiguës ne sont pas que des chiffres") != std::string_view::npos,
              c.noted)
        << c.what << ": " << Report();
  }
  // The note names the line and shows the line and the codes as cut.
  ClearReport();
  ASSERT_FALSE(RunReaderOn(WithField(8, "02 03  015 016")).outcome.stopped);
  EXPECT_EQ(Report(), "zentik : zentik.cfg, ligne 13 : « 02 03  015 016 » : des codes de zones contiguës ne sont "
                      "pas que des chiffres ; les codes lus sont « 03 », «  01 », «  01 » (un code a 2 chiffres "
                      "quand son 2e est 2 ou 3, sinon 3, et un seul caractère le sépare du suivant)\n");
  ClearReport();
}

TEST_F(ConfigReaderTest, TheFileStaysOpenAfterTheZoneLine) {
  TempDir dir;
  dir.WriteFile("zentik.cfg", WithField(8, "02 03") + "after\r\n");
  dir.Enter();
  InitConsoleModelOnly();
  OpenConfig();
  ReadConfig();
  ASSERT_TRUE(HasMoreData(configFile));
  ReadLineInto(configFile, lineBuffer);
  EXPECT_EQ(lineBuffer.View(), "after");
  CloseConfig();
  EXPECT_EQ(configFile.input.fd, -1);
}

TEST_F(ConfigReaderTest, ANameInOtherLetterCasesIsFound) {
  TempDir dir;
  dir.WriteFile("ZENTIK.CFG", WithPrefix("015", "015"));
  ReadResult result = RunReader(dir);
  ASSERT_FALSE(result.outcome.stopped) << result.row1;
  EXPECT_EQ(settings.prefix.View(), "015");

  // The exact name comes first.
  TempDir both;
  both.WriteFile("Zentik.Cfg", WithPrefix("015", "015"));
  both.WriteFile("zentik.cfg", WithPrefix("016", "016"));
  ASSERT_FALSE(RunReader(both).outcome.stopped);
  EXPECT_EQ(settings.prefix.View(), "016");

  TempDir similar;
  similar.WriteFile("zentik.cfg.bak", CrLfLines(ExampleLines()));
  similar.WriteFile("zentik_cfg", CrLfLines(ExampleLines()));
  EXPECT_EQ(RunReader(similar).row1, kCannotFind);
}

// Without a zentik.cfg, of several names that differ from it only in letter case the one
// read is the lowest byte by byte, whatever order the directory lists them in: capitals
// (0x41-0x5A) come before small letters (0x61-0x7A). Each file has its own prefix, so
// that the one read shows.
TEST_F(ConfigReaderTest, OfSeveralNamesInOtherCasesTheLowestByteByByteIsRead) {
  struct Case {
    std::vector<std::string> names;  // written in this order, the first with prefix 015,
                                     // the second 016, the third 050
    std::string prefixRead;
  };
  const Case cases[] = {
      {{"ZENTIK.CFG", "Zentik.cfg"}, "015"},                // "ZE" < "Ze"
      {{"Zentik.cfg", "ZENTIK.CFG"}, "016"},                // the same, written the other way round
      {{"zentik.CFG", "Zentik.cfg"}, "016"},                // "Z" < "z": not the one in capitals
      {{"ZENTIK.cfg", "ZENTIK.CFG", "ZENTIK.Cfg"}, "016"},  // "ZENTIK.CF" < "ZENTIK.Cf" < "ZENTIK.cf"
  };
  const char* prefixes[] = {"015", "016", "050"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[0] + " then " + c.names[1]);
    TempDir dir;
    for (std::size_t i = 0; i < c.names.size(); ++i) dir.WriteFile(c.names[i], WithPrefix(prefixes[i], prefixes[i]));
    ReadResult result = RunReader(dir);
    ASSERT_FALSE(result.outcome.stopped) << result.row1;
    EXPECT_EQ(settings.prefix.View(), c.prefixRead);
  }
}

// A zentik.cfg that exists but cannot be opened is never replaced by a ZENTIK.CFG beside
// it: the run stops, and the report says what was there and why it could not be read.
// (A zentik.cfg without read permission is tried end to end, as a user the test can drop
// to; here the test may run as root, who reads it all the same.)
TEST_F(ConfigReaderTest, AZentikCfgThatCannotBeOpenedIsNeverReplaced) {
  struct Case {
    const char* name;
    void (*make)(TempDir&);
    std::string reason;
  } cases[] = {
      {"a directory", [](TempDir& dir) { dir.MakeDirectory("zentik.cfg"); }, std::strerror(EISDIR)},
      {"a dangling link",
       [](TempDir& dir) { ASSERT_EQ(symlink("nowhere.cfg", dir.FilePath("zentik.cfg").c_str()), 0); },
       std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    dir.WriteFile("ZENTIK.CFG", CrLfLines(ExampleLines()));
    ClearReport();
    ReadResult result = RunReader(dir);
    EXPECT_EQ(result.outcome.status, kStatusFatalMessage);
    EXPECT_EQ(result.row1, kCannotFind);
    EXPECT_EQ(Report(), "zentik : « zentik.cfg » existe mais n'a pas pu être ouvert : " + c.reason + "\n");
  }
  ClearReport();
}

// --config names the file by its path, from any folder: it is read in place of the
// current folder's zentik.cfg, never replaced by another, and its folder is where a
// relative log path is taken from. --config may name a folder instead, whose zentik.cfg
// is looked for as the current folder's is, in any letter case, the exact name first;
// that folder is then the one of the log.
TEST_F(ConfigReaderTest, TheFileOfTheCommandLineIsReadFromAnyFolder) {
  TempDir elsewhere;
  elsewhere.MakeDirectory("qmodem");
  elsewhere.WriteFile("qmodem/mine.cfg", WithPrefix("015", "015"));
  elsewhere.MakeDirectory("dos");
  elsewhere.WriteFile("dos/Zentik.Cfg", WithPrefix("015", "015"));
  TempDir here;
  here.WriteFile("zentik.cfg", WithPrefix("016", "016"));
  here.MakeDirectory("sub");
  here.WriteFile("sub/mine.cfg", WithPrefix("015", "015"));
  here.WriteFile("mine.cfg", WithPrefix("015", "015"));
  here.MakeDirectory("folder.cfg");
  here.MakeDirectory("conf");
  here.WriteFile("conf/ZENTIK.CFG", WithPrefix("015", "015"));
  here.MakeDirectory("both");
  here.WriteFile("both/ZENTIK.CFG", WithPrefix("050", "050"));
  here.WriteFile("both/zentik.cfg", WithPrefix("015", "015"));
  here.MakeDirectory("odd/zentik.cfg");
  here.WriteFile("odd/ZENTIK.CFG", WithPrefix("015", "015"));
  const auto notFound = [](const std::string& folder) {
    return "zentik : aucun fichier zentik.cfg (en capitales ou non) dans « " + folder +
           " » ; --config FICHIER ou --config RÉPERTOIRE en nomme un autre";
  };
  struct Case {
    std::string path;
    std::string folder;  // settings.configFolder
    std::string report;  // when it cannot be opened
    std::string prefix = "015";
  } cases[] = {
      {elsewhere.FilePath("qmodem/mine.cfg"), elsewhere.FilePath("qmodem"), ""},
      {"sub/mine.cfg", "sub", ""},
      {"./sub//mine.cfg", "./sub/", ""},
      {"mine.cfg", "", ""},
      {"missing.cfg", "", "zentik : « missing.cfg » n'a pas pu être ouvert : " + std::string(std::strerror(ENOENT))},
      {"ZENTIK.CFG", "", "zentik : « ZENTIK.CFG » n'a pas pu être ouvert : " + std::string(std::strerror(ENOENT))},
      // A folder.
      {"conf", "conf", ""},
      {"conf/", "conf", ""},
      {"both", "both", ""},
      {elsewhere.FilePath("dos"), elsewhere.FilePath("dos"), ""},
      {".", ".", "", "016"},
      {"folder.cfg", "", notFound("folder.cfg")},
      {elsewhere.FilePath("qmodem"), "", notFound(elsewhere.FilePath("qmodem"))},
      {"odd", "", "zentik : « odd/zentik.cfg » existe mais n'a pas pu être ouvert : " +
                      std::string(std::strerror(EISDIR))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    configRequest = ConfigRequest{};
    configRequest.configPath.Assign(c.path);
    settings = Settings{};
    ClearReport();
    ReadResult result = RunReader(here);
    if (c.report.empty()) {
      ASSERT_FALSE(result.outcome.stopped) << result.row1;
      EXPECT_EQ(settings.prefix.View(), c.prefix) << "the file named, not another";
      EXPECT_EQ(settings.configFolder.View(), c.folder);
      EXPECT_EQ(Report(), "");
    } else {
      EXPECT_EQ(result.row1, kCannotFind);
      EXPECT_EQ(Report(), c.report + "\n");
    }
  }
  ClearReport();
}

// --log takes the place of field 1 once that has been read and tested as always.
TEST_F(ConfigReaderTest, TheLogOfTheCommandLineComesAfterFieldOneIsTested) {
  configRequest.logPath.Assign("/var/log/qmodem.log");
  ASSERT_FALSE(RunReaderOn(CrLfLines(ExampleLines())).outcome.stopped);
  EXPECT_EQ(settings.logPath.View(), "C:\\QMODEM\\QMODEM.LOG");
  EXPECT_EQ(settings.commandLineLog.View(), "/var/log/qmodem.log");
  EXPECT_EQ(RunReaderOn(WithField(1, "QMODEM.LOG")).row1, kBadLogPath);
  EXPECT_EQ(RunReaderOn(UpToField(1, "C:Q.LOG")).row1, kIncomplete);
  configRequest = ConfigRequest{};
  ASSERT_FALSE(RunReaderOn(CrLfLines(ExampleLines())).outcome.stopped);
  EXPECT_TRUE(settings.commandLineLog.Empty());
}

// ---- Stamp ----

std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = 42;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

TEST_F(ConfigReaderTest, TheStampIsTheFilesLastChangeInLocalTime) {
  struct StampCase {
    std::time_t modified;
    std::string date;
    std::string time;
  };
  const std::vector<StampCase> cases = {
      {LocalTime(1992, 3, 5, 9, 5), "5/3/1992", "9:05"},
      {LocalTime(1992, 3, 5, 9, 10), "5/3/1992", "9:10"},
      {LocalTime(1991, 11, 14, 14, 30), "14/11/1991", "14:30"},
      {LocalTime(2024, 12, 31, 0, 0), "31/12/2024", "0:00"},
  };
  for (const StampCase& c : cases) {
    TempDir dir;
    dir.WriteFile("zentik.cfg", CrLfLines(ExampleLines()));
    timespec times[2] = {{c.modified, 0}, {c.modified, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.FilePath("zentik.cfg").c_str(), times, 0), 0);
    ASSERT_FALSE(RunReader(dir).outcome.stopped);
    EXPECT_EQ(settings.cfgDateText.View(), c.date);
    EXPECT_EQ(settings.cfgTimeText.View(), c.time);
  }
}

// ---- The "/A" switch ----

std::string TodayText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", local.tm_mday, local.tm_mon + 1, local.tm_year % 100);
  return text;
}

// The dates of --du and --au take the place of the file's once those have passed their
// tests and the range check; the range so made is checked again by the same rule, and
// its report names the option and the file's date. A date with four digits has the
// period compared, and its calls chosen, by the real dates, the file's own two-digit
// years by the century rule.
TEST_F(ConfigReaderTest, RequestedDatesReplaceTheFilesAndTheRangeIsCheckedAgain) {
  const auto afterTheEnd = [](const std::string& start) {
    return "zentik : la date de --du « " + start + " » est postérieure à la date de fin « 31/03/92 » de zentik.cfg\n";
  };
  const auto beforeTheStart = [](const std::string& end) {
    return "zentik : la date de --au « " + end + " » est antérieure à la date de début « 01/03/92 » de zentik.cfg\n";
  };
  struct Case {
    const char* name;
    std::string file;  // the example's fields 6 and 7 are 01/03/92 and 31/03/92
    const char* startDate;
    const char* endDate;
    std::string message;  // empty: read, and the dates in force below
    const char* inForceStart;
    const char* inForceEnd;
    std::string report = "";
    bool realDates = false;
  } cases[] = {
      {"the first day", CrLfLines(ExampleLines()), "05/03/92", "", "", "05/03/92", "31/03/92"},
      {"the last day", CrLfLines(ExampleLines()), "", "20/03/92", "", "01/03/92", "20/03/92"},
      {"both, past the file's range", CrLfLines(ExampleLines()), "01/01/92", "30/06/92", "", "01/01/92", "30/06/92"},
      {"a first day after the file's last", CrLfLines(ExampleLines()), "01/04/92", "", kRangeReversed, "", "",
       afterTheEnd("01/04/92")},
      {"a last day before the file's first", CrLfLines(ExampleLines()), "", "29/02/92", kRangeReversed, "", "",
       beforeTheStart("29/02/92")},
      {"the file's own dates still tested", WithField(6, "1/3/92"), "05/03/92", "20/03/92", kBadStartDate, "", "",
       "zentik : " + AtLine(10, "1/3/92", kExpectedDate) + "\n"},
      {"the file's own range still checked", WithField(6, "01/04/92"), "05/03/92", "20/03/92", kRangeReversed, "", "",
       "zentik : zentik.cfg, ligne 10 : la date de début « 01/04/92 » est postérieure à la date de fin « 31/03/92 » "
       "de la ligne 11\n"},
      // Four digits: the real dates.
      {"a last day in 2000", CrLfLines(ExampleLines()), "", "31/01/2000", "", "01/03/92", "31/01/2000", "", true},
      {"a first day in 1991", CrLfLines(ExampleLines()), "01/12/1991", "", "", "01/12/1991", "31/03/92", "", true},
      {"both, across 2000", CrLfLines(ExampleLines()), "01/07/1999", "30/06/2000", "", "01/07/1999", "30/06/2000", "",
       true},
      {"a first day in 1999 after the file's last", CrLfLines(ExampleLines()), "01/12/1999", "", kRangeReversed, "",
       "", afterTheEnd("01/12/1999")},
      {"a last day of 1991 before the file's first", CrLfLines(ExampleLines()), "", "31/12/1991", kRangeReversed, "",
       "", beforeTheStart("31/12/1991")},
      // Two digits: the keys, on which 2000 comes before 1992.
      {"a last day in 00 by the keys", CrLfLines(ExampleLines()), "", "31/01/00", kRangeReversed, "", "",
       beforeTheStart("31/01/00")},
      // A date of the file that a four-digit option makes a real date must be a day that
      // exists; one that an option replaces is not looked at.
      {"a start date of 01/03/9 beside a four-digit --au", WithField(6, "01/03/9"), "", "31/12/1999", kBadStartDate,
       "", "",
       "zentik : zentik.cfg, ligne 10 : « 01/03/9 » : la date de début sert de vraie date à côté d'une date de "
       "l'option en quatre chiffres, et ce n'est pas un jour qui existe (attendu JJ/MM/AA, comme 01/03/92)\n"},
      {"an end date of 00/00/00 beside a four-digit --du", WithFields(6, "00/00/00", 7, "00/00/00"), "01/03/1992", "",
       kBadEndDate, "", "",
       "zentik : zentik.cfg, ligne 11 : « 00/00/00 » : la date de fin sert de vraie date à côté d'une date de "
       "l'option en quatre chiffres, et ce n'est pas un jour qui existe (attendu JJ/MM/AA, comme 01/03/92)\n"},
      {"31/02/92 replaced by a four-digit --au", WithFields(6, "01/02/92", 7, "31/02/92"), "", "31/03/1992", "",
       "01/02/92", "31/03/1992", "", true},
      {"01/03/9 with two-digit options: keys, as before", WithField(6, "01/03/9"), "", "31/12/99", "", "01/03/9",
       "31/12/99"},
      // The file's own period is checked by its keys first, whatever --du then gives.
      {"a file's 99 to 00 beside a four-digit --du", WithFields(6, "01/12/99", 7, "31/01/00"), "01/12/1999", "",
       kRangeReversed, "", "",
       "zentik : zentik.cfg, ligne 10 : la date de début « 01/12/99 » est postérieure à la date de fin « 31/01/00 » "
       "de la ligne 11\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configRequest = ConfigRequest{};
    configRequest.startDate = PeriodDayOf(c.startDate);
    configRequest.endDate = PeriodDayOf(c.endDate);
    ClearReport();
    ReadResult result = RunReaderOn(c.file);
    EXPECT_EQ(result.row1, c.message);
    EXPECT_EQ(Report(), c.report);
    if (!c.message.empty()) continue;
    EXPECT_EQ(settings.startDate.text.View(), c.inForceStart);
    EXPECT_EQ(settings.endDate.text.View(), c.inForceEnd);
    EXPECT_EQ(settings.realDates, c.realDates);
  }
  ClearReport();
}

// Which arguments ask for it is the options' reader's to decide (options_test.cpp).
TEST_F(ConfigReaderTest, TodayAskedReplacesBothDatesByToday) {
  configRequest.today = true;
  std::string before = TodayText();
  ASSERT_FALSE(RunReaderOn(CrLfLines(ExampleLines())).outcome.stopped);
  std::string after = TodayText();
  EXPECT_TRUE(settings.startDate.text.View() == before || settings.startDate.text.View() == after) << settings.startDate.text.View();
  EXPECT_EQ(settings.endDate.text.View(), settings.startDate.text.View());
  EXPECT_EQ(settings.startDate.text.Length(), 8u);

  configRequest.today = false;
  ASSERT_FALSE(RunReaderOn(CrLfLines(ExampleLines())).outcome.stopped);
  EXPECT_EQ(settings.startDate.text.View(), "01/03/92");
  EXPECT_EQ(settings.endDate.text.View(), "31/03/92");
}

// ---- The file of names ----

// The names read from a file of `bytes`, or the run it stops; each number's name looked
// up by its digits, as the log's numbers are kept.
struct NamesCase {
  const char* what;
  std::string bytes;
  std::vector<std::pair<std::string, std::string>> names;  // digits, name (UTF-8); "" none
  std::string report;  // a line that stops the run, without "zentik : "; empty: read
  std::string notes = "";  // the report of a file read
};

// One number and its name a line: the number written as the log may write it, its
// separators between its digits; the name all the text after the blanks that end the
// number, to its last character that is no blank, kept as the UTF-8 the file holds;
// comments, blank lines, a byte-order mark and any line end are no data. A line is read
// to its 80th byte (a name cut so is noted), a name kept to its 60th character.
TEST(NumberNamesTest, EachLineNamesANumberOrStopsTheRun) {
  static NumberNames names;  // too large for the stack
  const std::string kExpected =
      "attendu un numéro (chiffres, séparés d'un blanc, « - », « . », « / », « ( » ou « ) ») puis son nom";
  std::string thirtyFiveAccents;  // 70 bytes of UTF-8
  for (int i = 0; i < 35; ++i) thirtyFiveAccents += "é";
  std::string fortyAccents;  // 80 bytes
  for (int i = 0; i < 40; ++i) fortyAccents += "é";
  const std::vector<NamesCase> cases = {
      {"comments, blank lines and a byte-order mark",
       "\xEF\xBB\xBF* noms\r\n\r\n \t \r\n*45678912 pas un nom\r\n01 45 55 12 34  BBS\r\n",
       {{"0145551234", "BBS"}, {"45678912", ""}},
       ""},
      {"every separator a number may hold, and line ends of every kind",
       "(016) 1-45.67/89\tClub\n 03 21 45 67 89 Mairie\r078-12-34-56 Vert\n01 (45) 55  Bureau",
       {{"0161456789", "Club"}, {"0321456789", "Mairie"}, {"078123456", "Vert"}, {"014555", "Bureau"}, {"016", ""}},
       ""},
      {"blanks after the name are dropped, those within kept", "45678912   Le  club \t \n",
       {{"45678912", "Le  club"}},
       ""},
      {"names whole, every character of the file", "45678912 Zoë – Café ☎ € Œuvre\n0145551234 中文 名字\n",
       {{"45678912", "Zoë – Café ☎ € Œuvre"}, {"0145551234", "中文 名字"}},
       ""},
      {"control characters are kept; each output shows them its own way",
       "0321456789 a\x01" "b\tc\x7f" "d\n", {{"0321456789", "a\x01" "b\tc\x7f" "d"}}, ""},
      {"20 digits", "12345678901234567890 Vingt\n", {{"12345678901234567890", "Vingt"}}, ""},
      // What a name may begin with, after the one blank that ends its number.
      {"a name that begins with a parenthesis, a dot or a dash",
       "0321456789 (bureau) Paul\n0145551234 .com\n0781234522 -2+3\n45678912 - le soir\n",
       {{"0321456789", "(bureau) Paul"}, {"0145551234", ".com"}, {"0781234522", "-2+3"}, {"45678912", "- le soir"}},
       ""},
      {"a name that begins with a digit, after two blanks or a tab",
       "01 45 55 12 34  3615 Ulla\n45678912\t36 15 Code\n0321456789 3615 Collé\n",
       {{"0145551234", "3615 Ulla"}, {"45678912", "36 15 Code"}, {"03214567893615", "Collé"}},
       ""},
      {"a line cut at 80 bytes keeps whole characters, and its note", "45678912 " + fortyAccents + "\n",
       {{"45678912", std::string(thirtyFiveAccents)}},
       "",
       "zentik : noms.txt, ligne 1 : la ligne a plus de 80 octets, et son nom s'arrête là (« " + thirtyFiveAccents +
           "… »)\n"},
      {"a line of exactly 80 bytes keeps its last character", "45678912 a" + thirtyFiveAccents + "\n",
       {{"45678912", "a" + thirtyFiveAccents}},
       ""},
      // Lines that stop the run, counted from 1, comments and blank lines included.
      {"a name alone", "* noms\n\nMinitel\n", {}, "noms.txt, ligne 3 : « Minitel » : " + kExpected},
      {"a number alone, blanks after it", "45678912 Minitel\n0145551234  \n", {},
       "noms.txt, ligne 2 : « 0145551234   » : " + kExpected},
      {"a sign of no number", "+33 145551234 Paris\n", {}, "noms.txt, ligne 1 : « +33 145551234 Paris » : " + kExpected},
      {"a tab and a number, no name", "   \t\n\t45678912\n", {}, "noms.txt, ligne 2 : « 45678912 » : " + kExpected},
      {"21 digits", "123456789012345678901 Trop\n", {},
       "noms.txt, ligne 1 : « 123456789012345678901 Trop » : un numéro a au plus 20 chiffres"},
      {"a name that is not UTF-8", "45678912 Caf\xE9\n", {},
       "noms.txt, ligne 1 : « 45678912 Caf\\xe9 » : le nom n'est pas du texte UTF-8"},
      {"a number named twice, in two spellings", "01 45 55 12 34 BBS\r\n* encore\r\n0145551234 Autre\r\n", {},
       "noms.txt, ligne 3 : « 0145551234 Autre » : ce numéro a déjà un nom plus haut dans le fichier"},
      // A Ctrl-Z ends no Linux file: the line that holds it is a bad line.
      {"a Ctrl-Z inside a line", "45678912 BBS\r\n0145551234 Mai\x1Arie\r\n0321456789 Club\r\n", {},
       "noms.txt, ligne 2 : « 0145551234 Mai » : un Ctrl-Z (code 26) dans le fichier, qui n'en finit pas un "
       "fichier de texte Linux"},
      {"a Ctrl-Z that begins a line", "45678912 BBS\n\x1A\n0321456789 Club\n", {},
       "noms.txt, ligne 2 : «  » : un Ctrl-Z (code 26) dans le fichier, qui n'en finit pas un fichier de texte Linux"},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.WriteFile("noms.txt", c.bytes);
    dir.Enter();
    ClearReport();
    RunOutcome outcome = RunUntilStop([] { ReadNumberNames(names, "noms.txt", ""); });
    if (c.report.empty()) {
      ASSERT_FALSE(outcome.stopped) << Report();
      for (const auto& [number, name] : c.names) EXPECT_EQ(NameOf(names, number), name) << number;
      EXPECT_EQ(Report(), c.notes);
    } else {
      EXPECT_TRUE(outcome.stopped);
      EXPECT_EQ(outcome.status, kStatusSystemFailure);
      EXPECT_EQ(Report(), "zentik : " + c.report + "\n");
    }
  }
  ClearReport();
}

// Lines of more than 80 bytes: ten notes listed, each naming its line, then their count.
TEST(NumberNamesTest, TenCutLinesAreListedThenCounted) {
  static NumberNames names;
  std::string bytes;
  for (int line = 1; line <= 12; ++line) bytes += std::to_string(45000000 + line) + " " + std::string(90, 'n') + "\n";
  TempDir dir;
  dir.WriteFile("noms.txt", bytes);
  dir.Enter();
  ClearReport();
  ASSERT_FALSE(RunUntilStop([] { ReadNumberNames(names, "noms.txt", ""); }).stopped) << Report();
  // Each name keeps the 71 bytes its line leaves it; the 60 characters it then keeps are
  // its own note, once.
  std::string expected = "zentik : noms.txt, ligne 1 : un nom garde ses 60 premiers caractères (« " +
                         std::string(60, 'n') + " »)\n";
  EXPECT_EQ(Report(), expected);
  ClearReport();

  bytes.clear();
  // 8 digits, 2 blanks and 50 letters, then 25 blanks and the rest past the 80th byte:
  // the name keeps its 50 letters.
  for (int line = 1; line <= 12; ++line) bytes += std::to_string(45000000 + line) + "  " + std::string(50, 'n') +
                                              std::string(25, ' ') + std::string(10, 'm') + "\n";
  dir.WriteFile("noms.txt", bytes);
  ASSERT_FALSE(RunUntilStop([] { ReadNumberNames(names, "noms.txt", ""); }).stopped) << Report();
  expected.clear();
  const std::string kept(50, 'n');
  for (int line = 1; line <= 10; ++line)
    expected += "zentik : noms.txt, ligne " + std::to_string(line) +
                " : la ligne a plus de 80 octets, et son nom s'arrête là (« " + kept + "… »)\n";
  expected += "zentik : noms.txt : 12 lignes de plus de 80 octets en tout, les 10 premières ci-dessus\n";
  EXPECT_EQ(Report(), expected);
  ClearReport();
}

// A name longer than the table keeps its first 60 characters, and the report says so,
// once for the file, naming the first line cut.
TEST(NumberNamesTest, ANameCutToItsSixtyCharactersIsNoted) {
  static NumberNames names;
  TempDir dir;
  dir.WriteFile("noms.txt", "45678912 Court\n0145551234 " + std::string(70, 'n') + "\n0321456789 " +
                                std::string(65, 'm') + "\n");
  dir.Enter();
  ClearReport();
  RunOutcome outcome = RunUntilStop([] { ReadNumberNames(names, "noms.txt", ""); });
  ASSERT_FALSE(outcome.stopped) << Report();
  EXPECT_EQ(NameOf(names, "0145551234"), std::string(60, 'n'));
  EXPECT_EQ(NameOf(names, "0321456789"), std::string(60, 'm'));
  EXPECT_EQ(Report(), "zentik : noms.txt, ligne 2 : un nom garde ses 60 premiers caractères (« " +
                          std::string(60, 'n') + " »)\n");
  ClearReport();
}

// Without --noms, zentik.noms of the configuration's folder, which may be missing: then
// no name, and a run before that had some leaves none. --noms names a file that must be
// there.
TEST(NumberNamesTest, TheFileIsZentikNomsBesideTheConfigurationOrTheOneNamed) {
  static NumberNames names;
  TempDir dir;
  dir.MakeDirectory("qmodem");
  dir.WriteFile("qmodem/zentik.noms", "45678912 Dans qmodem\n");
  dir.WriteFile("zentik.noms", "45678912 Ici\n");
  dir.WriteFile("ZENTIK.NOMS", "45678912 En capitales\n");
  dir.MakeDirectory("vide");
  dir.WriteFile("vide/ZENTIK.NOMS", "45678912 En capitales\n");
  dir.Enter();
  struct Case {
    const char* path;    // --noms
    const char* folder;  // the configuration's
    std::string name;
    std::string report = "";
  } cases[] = {
      {"", "", "Ici"},
      {"", "qmodem", "Dans qmodem"},
      {"", "qmodem/", "Dans qmodem"},
      {"", "vide", ""},  // the exact name only
      {"qmodem/zentik.noms", "", "Dans qmodem"},
      {"zentik.noms", "qmodem", "Ici"},
      {"absent.noms", "qmodem", "", "zentik : « absent.noms » n'a pas pu être ouvert : " + std::string(std::strerror(ENOENT))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " in " + c.folder);
    ClearReport();
    ReadNumberNames(names, "qmodem/zentik.noms", "");  // names left by an earlier run
    RunOutcome outcome = RunUntilStop([&c] { ReadNumberNames(names, c.path, c.folder); });
    EXPECT_EQ(outcome.stopped, !c.report.empty());
    EXPECT_EQ(Report(), c.report.empty() ? "" : c.report + "\n");
    if (!outcome.stopped) {
      EXPECT_EQ(NameOf(names, "45678912"), c.name);
      EXPECT_EQ(AnyNames(names), !c.name.empty());
    }
  }
  ClearReport();
}

}  // namespace

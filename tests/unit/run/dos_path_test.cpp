#include "run/dos_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "analysis/log_scanner.h"
#include "config/settings.h"
#include "console/console.h"
#include "support/test_support.h"
#include "text/cp437.h"

namespace {

// `path` as a DOS user would write it: "C:", upper case, "\" between the parts.
std::string DosForm(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "C:" + path;
}

// The first line of the file opened by OpenDosPath, or "(not opened)".
std::string FirstLineOpened(std::string_view logPath) {
  TextFile file;
  bool opened = OpenDosPath(file, logPath, "");
  ClearReport();
  if (!opened) return "(not opened)";
  LineText line;
  ReadLineInto(file, line);
  CloseTextFile(file);
  return std::string(line.View());
}

class LogPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_.MakeDirectory("home/ana");
    directory_.WriteFile("home/ana/qmodem.log", "ana's log\r\n");
    directory_.WriteFile("QModem.Log", "top log\r\n");
    directory_.Enter();
  }
  TempDir directory_;
};

TEST_F(LogPathTest, DosPathsReachTheirFiles) {
  struct Case {
    std::string path;
    std::string firstLine;
  } cases[] = {
      {DosForm(directory_.Path() + "/home/ana/qmodem.log"), "ana's log"},
      {"D:" + directory_.Path() + "/Home/ANA/QMODEM.LOG", "ana's log"},
      {"c:\\" + directory_.Path().substr(1) + "\\\\home\\.\\ana\\..\\ana\\Qmodem.log", "ana's log"},
      {"C:QMODEM.LOG", "top log"},
      {"c:qmodem.log", "top log"},
      {"C:HOME\\ANA\\QMODEM.LOG", "ana's log"},
      {"C:.\\HOME\\ANA\\..\\..\\QMODEM.LOG", "top log"},
      {"QModem.Log", "top log"},  // not a DOS path, but its exact name
      {"qmodem.log", "(not opened)"},
      {"\\HOME\\ANA\\QMODEM.LOG", "(not opened)"},
      {"C:HOME\\ANA", "(not opened)"},        // a directory
      {"C:QMODEM.LOG\\X", "(not opened)"},    // a file is no directory
      {"C:HOME\\BOB\\QMODEM.LOG", "(not opened)"},
      {"C:", "(not opened)"},
      {"C:\\", "(not opened)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstLineOpened(c.path), c.firstLine) << c.path;
}

TEST_F(LogPathTest, ExactSpellingFirstThenSmallestMatch) {
  directory_.WriteFile("qmodem.LOG", "second log\r\n");
  directory_.WriteFile("C:QMODEM.LOG", "named as written\r\n");
  EXPECT_EQ(FirstLineOpened("C:QMODEM.LOG"), "named as written");
  EXPECT_EQ(FirstLineOpened("C:qmodem.LOG"), "second log");
  EXPECT_EQ(FirstLineOpened("C:QMODEM.log"), "top log");  // "QModem.Log" sorts before "qmodem.LOG"
  LinuxPath found;
  ASSERT_TRUE(FindDosPath("C:HOME\\ANA\\QMODEM.LOG", found));
  EXPECT_EQ(found.View(), "home/ana/qmodem.log");
}

// The log's message names the path as written; the report ends with the note of a path
// that zentik.cfg gave longer than the 40 characters kept.
TEST_F(LogPathTest, OpenLogShowsThePathAsWritten) {
  InitConsoleModelOnly();
  settings = Settings{};
  settings.logPath.Assign("C:\\HOME\\ANA\\QMODEM.BAK");
  settings.logPathCut = true;
  RunOutcome outcome = RunUntilStop([] { OpenLog(); });
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.status, 1);
  std::string message(Cp437("Impossible d'ouvrir C:\\HOME\\ANA\\QMODEM.BAK. Programme aborté !").View());
  EXPECT_EQ(outcome.lines, std::vector<std::string>{message});
  const std::string_view note = " ; zentik.cfg en donnait un chemin plus long, coupé à ses 40 premiers caractères\n";
  EXPECT_TRUE(Report().ends_with(note)) << Report();
  ClearReport();

  settings.logPath.Assign("C:HOME\\ANA\\QMODEM.LOG");
  outcome = RunUntilStop([] { OpenLog(); });
  EXPECT_FALSE(outcome.stopped);
  CloseLog();
  settings = Settings{};
  ClearReport();
}

// A log that cannot be opened leaves one line in the report: where it was looked for.
TEST_F(LogPathTest, TheReportNamesTheLinuxPathsLookedFor) {
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    std::string logPath;
    std::string note;
    std::string line;
  } cases[] = {
      {"C:\\QMODEM\\QMODEM.LOG", "",
       "zentik : « C:\\QMODEM\\QMODEM.LOG » a été cherché tel quel dans " + here +
           ", puis comme « /QMODEM/QMODEM.LOG » à partir de la racine, sans distinguer majuscules et minuscules"},
      {"C:LOGS\\Q.LOG", "",
       "zentik : « C:LOGS\\Q.LOG » a été cherché tel quel dans " + here + ", puis comme « LOGS/Q.LOG » dans " + here +
           ", sans distinguer majuscules et minuscules"},
      {"1:Q.LOG", "", "zentik : « 1:Q.LOG » a été cherché tel quel dans " + here},
      {"C:\\A\x1b[2J\x82.LOG", " ; a note",
       "zentik : « C:\\A←[2Jé.LOG » a été cherché tel quel dans " + here +
           ", puis comme « /A←[2Jé.LOG » à partir de la racine, sans distinguer majuscules et minuscules ; a note"},
  };
  for (const Case& c : cases) {
    ClearReport();
    TextFile file;
    EXPECT_FALSE(OpenDosPath(file, c.logPath, c.note));
    EXPECT_EQ(Report(), c.line + "\n") << c.logPath;
  }
  ClearReport();
}

}  // namespace

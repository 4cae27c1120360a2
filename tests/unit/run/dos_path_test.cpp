#include "run/dos_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "bill/log_scanner.h"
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

// The first line of the file opened by OpenDosPath from `folder`, or "(not opened)".
std::string FirstLineOpened(std::string_view logPath, std::string_view folder = "") {
  TextFile file;
  bool opened = OpenDosPath(file, logPath, folder, "");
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
  ASSERT_TRUE(FindDosPath("C:HOME\\ANA\\QMODEM.LOG", "", found));
  EXPECT_EQ(found.View(), "home/ana/qmodem.log");
}

// With --config, a relative path of zentik.cfg, as written or as a DOS path, is taken from
// the configuration's folder, relative or absolute, and never from the current one; a
// path from the root is the same from anywhere.
TEST_F(LogPathTest, ARelativePathIsTakenFromTheConfigurationsFolder) {
  directory_.MakeDirectory("cfg/Logs");
  directory_.WriteFile("cfg/QMODEM.LOG", "cfg log\r\n");
  directory_.WriteFile("cfg/Logs/q.log", "cfg logs log\r\n");
  directory_.WriteFile("cfg/C:AS-WRITTEN.LOG", "as written in cfg\r\n");
  directory_.WriteFile("C:AS-WRITTEN.LOG", "as written here\r\n");
  const std::string absolute = directory_.Path() + "/cfg";
  struct Case {
    std::string folder;
    std::string path;
    std::string firstLine;
  } cases[] = {
      {"cfg", "C:QMODEM.LOG", "cfg log"},
      {"cfg", "c:qmodem.log", "cfg log"},
      {"cfg/", "C:QMODEM.LOG", "cfg log"},
      {"./cfg", "C:LOGS\\Q.LOG", "cfg logs log"},
      {absolute, "C:logs/Q.Log", "cfg logs log"},
      {"cfg", "C:AS-WRITTEN.LOG", "as written in cfg"},
      {"", "C:AS-WRITTEN.LOG", "as written here"},
      {"cfg", "C:..\\QMODEM.LOG", "top log"},
      {"cfg", DosForm(directory_.Path() + "/home/ana/qmodem.log"), "ana's log"},
      {"cfg/Logs", "C:QMODEM.LOG", "(not opened)"},  // not found there, and the current folder is not tried
      {"nowhere", "C:QMODEM.LOG", "(not opened)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstLineOpened(c.path, c.folder), c.firstLine) << c.folder << " " << c.path;
  LinuxPath found;
  ASSERT_TRUE(FindDosPath("C:LOGS\\Q.LOG", "cfg", found));
  EXPECT_EQ(found.View(), "cfg/Logs/q.log");
  ASSERT_TRUE(FindDosPath("C:TMP", "/", found));  // a folder at the root
  EXPECT_EQ(found.View(), "/tmp");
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
    EXPECT_FALSE(OpenDosPath(file, c.logPath, "", c.note));
    EXPECT_EQ(Report(), c.line + "\n") << c.logPath;
  }
  ClearReport();
}

// When something was there but could not be opened, the line ends with it, from the root,
// and the system's reason; the places are those of the configuration's folder. (A file
// without read permission is tried end to end, as a user other than root.)
TEST_F(LogPathTest, TheReportSaysWhyAFileThereCouldNotBeOpened) {
  const std::string here = std::filesystem::current_path().string();
  directory_.MakeDirectory("C:DIR.LOG");
  directory_.MakeDirectory("cfg/qmodem.log");
  std::filesystem::create_symlink("nowhere.log", here + "/C:LINK.LOG");
  const std::string lookedUp = ", sans distinguer majuscules et minuscules";
  struct Case {
    std::string folder;
    std::string logPath;
    std::string line;
  } cases[] = {
      {"", "C:HOME\\ANA", "zentik : « C:HOME\\ANA » a été cherché tel quel dans " + here + ", puis comme « HOME/ANA » dans " +
                              here + lookedUp + " ; « " + here + "/home/ana » n'a pas pu être ouvert : Is a directory"},
      {"", "C:DIR.LOG", "zentik : « C:DIR.LOG » a été cherché tel quel dans " + here + " ; « " + here +
                            "/C:DIR.LOG » n'a pas pu être ouvert : Is a directory"},
      {"", "C:LINK.LOG", "zentik : « C:LINK.LOG » a été cherché tel quel dans " + here + " ; « " + here +
                             "/C:LINK.LOG » n'a pas pu être ouvert : No such file or directory"},
      {"cfg", "C:QMODEM.LOG", "zentik : « C:QMODEM.LOG » a été cherché tel quel dans " + here +
                                  "/cfg, puis comme « QMODEM.LOG » dans " + here + "/cfg" + lookedUp + " ; « " + here +
                                  "/cfg/qmodem.log » n'a pas pu être ouvert : Is a directory"},
      {here + "/cfg", "C:\\CFG", "zentik : « C:\\CFG » a été cherché tel quel dans " + here +
                                     "/cfg, puis comme « /CFG » à partir de la racine" + lookedUp},
  };
  for (const Case& c : cases) {
    ClearReport();
    TextFile file;
    EXPECT_FALSE(OpenDosPath(file, c.logPath, c.folder, ""));
    EXPECT_EQ(Report(), c.line + "\n") << c.logPath;
  }
  ClearReport();
}

// A path of the command line is opened as it is given, and the report names it as it is,
// with the system's reason.
TEST_F(LogPathTest, APathOfTheCommandLineIsOpenedAsGiven) {
  TextFile file;
  ASSERT_TRUE(OpenLinuxPath(file, "home/ana/qmodem.log"));
  LineText line;
  ReadLineInto(file, line);
  EXPECT_EQ(line.View(), "ana's log");
  CloseTextFile(file);
  struct Case {
    std::string path;
    std::string line;
  } cases[] = {
      {"home/ana/QMODEM.LOG", "zentik : « home/ana/QMODEM.LOG » n'a pas pu être ouvert : No such file or directory"},
      {"home/ana", "zentik : « home/ana » n'a pas pu être ouvert : Is a directory"},
      {"home/\x1b[2J", "zentik : « home/\\x1b[2J » n'a pas pu être ouvert : No such file or directory"},
  };
  for (const Case& c : cases) {
    ClearReport();
    EXPECT_FALSE(OpenLinuxPath(file, c.path));
    EXPECT_EQ(Report(), c.line + "\n") << c.path;
  }
  ClearReport();
}

}  // namespace

// The files of a run of the real program: a log that cannot be opened (a directory in its
// place, a path that leads nowhere) stops it with the program's own message and a report
// of where it was looked for; a file that opens but cannot be read, the log, zentik.cfg
// or standard input, ends it with status 2 and a report naming it; and a run leaves its
// directory exactly as it found it. Every run happens in a fresh scratch directory, and
// after every run the terminal must be as it was found.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "harness/e2e_support.h"
#include "harness/terminal_harness.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using e2e::AtThePrompt;
using e2e::Diagnosis;
using e2e::ExampleRun;
using e2e::ExitResult;
using e2e::ExpectTerminalAsFound;
using e2e::RunOptions;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;

// ---- A log that cannot be opened ----

// The message on row 1 names the path as zentik.cfg gives it (its first 40 characters),
// and once the terminal is given back one line on standard error says where on Linux the
// log was looked for, and whether zentik.cfg gave a longer path than the 40 kept. The
// run ends with status 1.
TEST(FilesEndToEnd, ALogThatCannotBeOpenedIsReportedWithThePathsLookedFor) {
  const std::string longPath = "C:\\QMODEM\\" + std::string(40, 'L') + ".LOG";
  struct Case {
    std::string name;
    std::string configured;  // the log's path in zentik.cfg
    bool directoryInItsPlace;  // QMODEM.LOG a directory, which cannot be opened
    std::string shown;
    std::string report;  // '@' stands for the run's directory
  };
  const Case cases[] = {
      {"a directory in place of the log", "C:QMODEM.LOG", true, "C:QMODEM.LOG",
       "zentik : « C:QMODEM.LOG » a été cherché tel quel dans @, puis comme « QMODEM.LOG » dans @, sans distinguer "
       "majuscules et minuscules"},
      {"a path from the root that leads nowhere", "C:\\QMODEM\\QMODEM.LOG", false, "C:\\QMODEM\\QMODEM.LOG",
       "zentik : « C:\\QMODEM\\QMODEM.LOG » a été cherché tel quel dans @, puis comme « /QMODEM/QMODEM.LOG » à "
       "partir de la racine, sans distinguer majuscules et minuscules"},
      {"a path longer than the 40 characters kept", longPath, false, longPath.substr(0, 40),
       "zentik : « " + longPath.substr(0, 40) + " » a été cherché tel quel dans @, puis comme « /QMODEM/" +
           std::string(30, 'L') + " » à partir de la racine, sans distinguer majuscules et minuscules ; zentik.cfg "
           "en donnait un chemin plus long, coupé à ses 40 premiers caractères"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    std::string config = e2e::ReadBytes(e2e::kExamplesDir / "zentik.cfg");
    config.replace(config.find("C:QMODEM.LOG"), 12, c.configured);
    directory.WriteFile("zentik.cfg", config);
    if (c.directoryInItsPlace) {
      fs::remove(directory.Path() / "QMODEM.LOG");
      fs::create_directory(directory.Path() / "QMODEM.LOG");
    }
    TerminalHarness h(e2e::ZentikIn(directory));
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited) << result.Describe();
    EXPECT_EQ(result.status, 1) << result.Describe();
    std::string row1 = h.RowText(1);
    EXPECT_EQ(row1.erase(row1.find_last_not_of(' ') + 1), "Impossible d'ouvrir " + c.shown + ". Programme aborté !")
        << Diagnosis(h);
    std::string report = c.report;
    const std::string here = fs::canonical(directory.Path()).string();
    for (std::size_t at = report.find('@'); at != std::string::npos; at = report.find('@', at + here.size()))
      report.replace(at, 1, here);
    // Below the message (a message of 80 characters leaves a blank row after it).
    std::string below = e2e::TextFrom(h, 2);
    EXPECT_EQ(below.erase(0, below.find_first_not_of(' ')), report) << Diagnosis(h);
    ExpectTerminalAsFound(h);
  }
}

// ---- A file that cannot be read ----

// A file that opens but whose first read fails: the run ends at once with status 2 and
// a report naming the file and the reason. A real read error (EIO) of the log or of
// zentik.cfg: a process's own /proc/self/mem is such a file, its first page being
// unmapped, and the file is made a link to it. Standard input a directory: reading the
// keyboard fails. The program's own words in the report stay UTF-8 as written (its
// accents and quotes); only bytes taken from the files go through the CP437 glyphs.
TEST(FilesEndToEnd, AReadErrorEndsWithStatus2AndAReport) {
  struct Case {
    const char* linkName;  // made a link to /proc/self/mem; nullptr: standard input is "/"
    const char* shownName;
    int error;
  };
  const Case cases[] = {
      {"QMODEM.LOG", "C:QMODEM.LOG", EIO},
      {"zentik.cfg", "zentik.cfg", EIO},
      {nullptr, "l'entrée standard", EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shownName);
    ScratchDirectory directory;
    RunOptions options = ExampleRun(directory);
    if (c.linkName != nullptr) {
      fs::remove(directory.Path() / c.linkName);
      fs::create_symlink("/proc/self/mem", directory.Path() / c.linkName);
    } else {
      options.standardInputPath = "/";
    }
    TerminalHarness h(options);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited) << result.Describe();
    EXPECT_EQ(result.status, 2) << result.Describe() << Diagnosis(h);
    const std::string report =
        std::string("zentik : lecture de « ") + c.shownName + " » impossible : " + std::strerror(c.error);
    EXPECT_NE(h.RawOutput().find(report), std::string::npos) << Diagnosis(h);
    ExpectTerminalAsFound(h);
  }
}

// ---- Nothing is written ----

// Each entry of a directory (recursively) with its kind, size, content, modification and
// change times.
std::map<std::string, std::string> DirectoryState(const fs::path& root) {
  std::map<std::string, std::string> state;
  auto stamp = [](const fs::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return std::string("lstat failed");
    return std::to_string(status.st_mode) + " " + std::to_string(status.st_size) + " " +
           std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) + " " +
           std::to_string(status.st_ctim.tv_sec) + "." + std::to_string(status.st_ctim.tv_nsec);
  };
  state["."] = stamp(root);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    std::string description = stamp(entry.path());
    if (entry.is_regular_file()) description += " " + e2e::ReadBytes(entry.path());
    state[fs::relative(entry.path(), root).string()] = description;
  }
  return state;
}

TEST(FilesEndToEnd, ARunWritesNothingInItsDirectory) {
  ScratchDirectory directory;
  RunOptions options = ExampleRun(directory);
  const std::map<std::string, std::string> before = DirectoryState(directory.Path());
  ASSERT_EQ(before.size(), 3u);  // the directory, zentik.cfg and QMODEM.LOG
  TerminalHarness h(options);
  ASSERT_TRUE(AtThePrompt(h));
  h.SendKeys(keys::kEnter);
  EXPECT_EQ(h.WaitForExit().status, 0);
  EXPECT_EQ(DirectoryState(directory.Path()), before);
  ExpectTerminalAsFound(h);
}

}  // namespace

// The files of a run of the real program: a log that cannot be opened (a directory in its
// place, a path that leads nowhere) stops it with the program's own message and a report
// of where it was looked for, the directory's name shown as text; a zentik.cfg that
// cannot be opened is never replaced by another one; a byte-order mark before the log is
// no data; a file that opens but cannot be read, the log, zentik.cfg or standard input,
// ends it with status 2 and a report naming it; a terminal named as the log, zentik.cfg
// or the file of names is refused before it is read; and a run leaves its directory exactly
// as it found it. Every run happens in a fresh scratch directory, and
// after every run the terminal must be as it was found.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "harness/captured_run.h"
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

// Makes the run of `options` that of a user other than root, when the test runs as root
// (who may open every file): the program, copied into `directory`, is started as nobody,
// who can reach it. Returns false, the case to be skipped, when there is no way to.
bool RunAsAnotherUserThanRoot(const ScratchDirectory& directory, RunOptions& options) {
  if (geteuid() != 0) return true;  // the test's own user is refused already
  if (!fs::exists("/usr/bin/setpriv")) return false;
  fs::permissions(directory.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
  fs::copy_file(e2e::kZentikBinary, directory.Path() / "zentik");
  std::vector<std::string> arguments = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                        (directory.Path() / "zentik").string()};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  options.arguments = arguments;
  options.program = "/usr/bin/setpriv";
  return true;
}

// The message on row 1 names the path as zentik.cfg gives it (its first 40 characters),
// and once the terminal is given back one line on standard error says where on Linux the
// log was looked for, whether zentik.cfg gave a longer path than the 40 kept, and, when a
// file was there but could not be opened, which and why: a directory, or a log its user
// may not read. The run ends with status 1.
TEST(FilesEndToEnd, ALogThatCannotBeOpenedIsReportedWithThePathsLookedFor) {
  const std::string longPath = "C:\\QMODEM\\" + std::string(40, 'L') + ".LOG";
  enum class InItsPlace { kNothing, kDirectory, kUnreadableFile };
  struct Case {
    std::string name;
    std::string configured;  // the log's path in zentik.cfg
    InItsPlace inItsPlace;   // what QMODEM.LOG is
    std::string shown;
    std::string report;  // '@' stands for the run's directory
  };
  const Case cases[] = {
      {"a directory in place of the log", "C:QMODEM.LOG", InItsPlace::kDirectory, "C:QMODEM.LOG",
       "zentik : « C:QMODEM.LOG » a été cherché tel quel dans @, puis comme « QMODEM.LOG » dans @, sans distinguer "
       "majuscules et minuscules ; « @/QMODEM.LOG » n'a pas pu être ouvert : " + std::string(std::strerror(EISDIR))},
      {"a log its user may not read", "C:qmodem.log", InItsPlace::kUnreadableFile, "C:qmodem.log",
       "zentik : « C:qmodem.log » a été cherché tel quel dans @, puis comme « qmodem.log » dans @, sans distinguer "
       "majuscules et minuscules ; « @/QMODEM.LOG » n'a pas pu être ouvert : " + std::string(std::strerror(EACCES))},
      {"a path from the root that leads nowhere", "C:\\QMODEM\\QMODEM.LOG", InItsPlace::kNothing, "C:\\QMODEM\\QMODEM.LOG",
       "zentik : « C:\\QMODEM\\QMODEM.LOG » a été cherché tel quel dans @, puis comme « /QMODEM/QMODEM.LOG » à "
       "partir de la racine, sans distinguer majuscules et minuscules"},
      {"a path longer than the 40 characters kept", longPath, InItsPlace::kNothing, longPath.substr(0, 40),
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
    RunOptions options = e2e::ZentikIn(directory);
    if (c.inItsPlace == InItsPlace::kDirectory) {
      fs::remove(directory.Path() / "QMODEM.LOG");
      fs::create_directory(directory.Path() / "QMODEM.LOG");
    }
    if (c.inItsPlace == InItsPlace::kUnreadableFile) {
      fs::permissions(directory.Path() / "QMODEM.LOG", fs::perms::none);
      if (!RunAsAnotherUserThanRoot(directory, options)) {
        std::cout << "[  SKIPPED ] " << c.name << ": no setpriv to run as a user other than root\n";
        continue;
      }
    }
    TerminalHarness h(options);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited) << result.Describe();
    EXPECT_EQ(result.status, 1) << result.Describe() << Diagnosis(h);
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

// The current directory's name in the report is text: a control character (C0, or C1
// once decoded) and a byte that is not UTF-8 show as \xNN, never reaching the terminal
// as they are. Here the name holds "ESC [ 2 J", U+009B (CSI in C1) and a lone 0x9B, each
// of which would clear the screen; the message on row 1 stays, and the report reads as
// written on the emulated screen.
TEST(FilesEndToEnd, ADirectoryNameInTheReportIsShownAsText) {
  ScratchDirectory directory;
  const std::string name = "x\x1b[2J\xc2\x9b" "2J\x9b" "2Jé";
  const fs::path inside = directory.Path() / name;
  fs::create_directory(inside);
  fs::copy_file(e2e::kExamplesDir / "zentik.cfg", inside / "zentik.cfg");  // its log is missing
  RunOptions options = e2e::ZentikIn(directory);
  options.workingDirectory = inside.string();
  TerminalHarness h(options);
  ExitResult result = h.WaitForExit();
  EXPECT_TRUE(result.exited && result.status == 1) << result.Describe();
  const std::string shown = fs::canonical(directory.Path()).string() + "/x\\x1b[2J\\xc2\\x9b2J\\x9b2Jé";
  EXPECT_EQ(h.RowText(1, 1, 52), "Impossible d'ouvrir C:QMODEM.LOG. Programme aborté !") << Diagnosis(h);
  EXPECT_EQ(e2e::TextFrom(h, 2), "zentik : « C:QMODEM.LOG » a été cherché tel quel dans " + shown +
                                     ", puis comme « QMODEM.LOG » dans " + shown +
                                     ", sans distinguer majuscules et minuscules")
      << Diagnosis(h);
  ExpectTerminalAsFound(h);
}

// ---- The zentik.cfg asked for, or none ----

// A zentik.cfg that exists but cannot be opened is never replaced by the ZENTIK.CFG
// beside it: the run stops with the program's message, and the report says what was
// there and why. Without read permission the file is tried as a user other than root
// (the program is run as nobody when the test runs as root, who reads every file).
TEST(FilesEndToEnd, AZentikCfgThatCannotBeOpenedIsNeverReplaced) {
  struct Case {
    const char* name;
    int error;
  } cases[] = {{"no read permission", EACCES}, {"a directory", EISDIR}, {"a dangling link", ENOENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    directory.CopyFrom(e2e::kExamplesDir, {"QMODEM.LOG"});
    fs::copy_file(e2e::kExamplesDir / "zentik.cfg", directory.Path() / "ZENTIK.CFG");
    RunOptions options = e2e::ZentikIn(directory);
    if (c.error == EISDIR) fs::create_directory(directory.Path() / "zentik.cfg");
    if (c.error == ENOENT) fs::create_symlink("nowhere.cfg", directory.Path() / "zentik.cfg");
    if (c.error == EACCES) {
      fs::copy_file(e2e::kExamplesDir / "zentik.cfg", directory.Path() / "zentik.cfg");
      fs::permissions(directory.Path() / "zentik.cfg", fs::perms::none);
      if (!RunAsAnotherUserThanRoot(directory, options)) {
        std::cout << "[  SKIPPED ] " << c.name << ": no setpriv to run as a user other than root\n";
        continue;
      }
    }
    TerminalHarness h(options);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited && result.status == 1) << result.Describe() << Diagnosis(h);
    EXPECT_EQ(h.RowText(1, 1, 52), "Impossible de trouver ZENTIK.CFG. Programme aborté !") << Diagnosis(h);
    EXPECT_EQ(e2e::TextFrom(h, 2),
              std::string("zentik : « zentik.cfg » existe mais n'a pas pu être ouvert : ") + std::strerror(c.error))
        << Diagnosis(h);
    ExpectTerminalAsFound(h);
  }
}

// A folder of --config that holds zentik.cfg but may not be searched: the report gives
// the system's reason, not that no zentik.cfg is there. The folder may be listed, not
// searched (no x); the run is that of a user other than root, as above.
TEST(FilesEndToEnd, AFolderThatMayNotBeSearchedGivesTheSystemsReason) {
  ScratchDirectory directory;
  const fs::path folder = directory.Path() / "D";
  fs::create_directory(folder);
  fs::copy_file(e2e::kExamplesDir / "zentik.cfg", folder / "zentik.cfg");
  fs::copy_file(e2e::kExamplesDir / "QMODEM.LOG", folder / "QMODEM.LOG");
  RunOptions options = e2e::ZentikIn(directory);
  options.arguments = {"--config", "D"};
  if (!RunAsAnotherUserThanRoot(directory, options)) GTEST_SKIP() << "no setpriv to run as a user other than root";
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
  TerminalHarness h(options);
  ExitResult result = h.WaitForExit();
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_TRUE(result.exited && result.status == 1) << result.Describe() << Diagnosis(h);
  EXPECT_EQ(h.RowText(1, 1, 52), "Impossible de trouver ZENTIK.CFG. Programme aborté !") << Diagnosis(h);
  EXPECT_EQ(e2e::TextFrom(h, 2),
            std::string("zentik : « D/zentik.cfg » ne peut pas être cherché : ") + std::strerror(EACCES))
      << Diagnosis(h);
  ExpectTerminalAsFound(h);
}

// A --config folder whose path of 4,090 bytes leaves no room for "/zentik.cfg" within
// the 4,095 bytes of a path: the run is refused with the system's reason, and no cut of
// the name is opened, though each cut that a path can still name is there beside it, a
// configuration of its own (one opened would stop at its log instead).
TEST(FilesEndToEnd, AFolderWithoutRoomForZentikCfgIsRefusedNotCut) {
  constexpr std::size_t kFolderBytes = 4090;
  constexpr std::size_t kLongestPath = 4095;
  ScratchDirectory directory;
  std::string folder = directory.Path().string();
  while (kFolderBytes - folder.size() > 250) folder += "/" + std::string(200, 'd');
  folder += "/" + std::string(kFolderBytes - folder.size() - 1, 'd');
  ASSERT_EQ(folder.size(), kFolderBytes);
  fs::create_directories(folder);
  const std::string config = e2e::ReadBytes(e2e::kExamplesDir / "zentik.cfg");
  const std::string name = "zentik.cfg";
  int planted = 0;
  for (std::size_t length = 1; length < name.size() && folder.size() + 1 + length <= kLongestPath; ++length) {
    directory.WriteFile(folder.substr(directory.Path().string().size() + 1) + "/" + name.substr(0, length), config);
    ++planted;
  }
  ASSERT_EQ(planted, 4) << "z, ze, zen and zent";
  e2e::CapturedRun run = e2e::RunCaptured(e2e::kZentikBinary, {"--config", folder}, directory.Path().string());
  EXPECT_TRUE(run.exited && run.status == 1) << e2e::Describe(run);
  EXPECT_EQ(e2e::Lines(run.standardOutput).front(), "Impossible de trouver ZENTIK.CFG. Programme aborté !");
  EXPECT_EQ(run.standardError, "zentik : « " + folder + "/zentik.cfg » ne peut pas être cherché : " +
                                   std::strerror(ENAMETOOLONG) + "\n");
}

// ---- A terminal in place of a file ----

// --log, --config or --noms naming the terminal the run is drawn on (/dev/stdin at the
// keyboard): the file is refused before anything is read from it, for the screen takes
// that keyboard. Nothing is typed: a run that read the terminal would wait for ever. The
// screen's message of the file, the report's line that says why, and the terminal given
// back; a refused --noms, read once the configuration is on the screen, has no message of
// its own, only its line and status 2.
TEST(FilesEndToEnd, ATerminalIsRefusedAsALogOrAConfiguration) {
  const std::string kWhy =
      "zentik : « /dev/stdin » est un terminal : zentik lit le journal et sa configuration dans des fichiers, pas au "
      "clavier";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string message;  // row 1; empty: none
  } cases[] = {
      {"--log", {"--log", "/dev/stdin"}, 1, "Impossible d'ouvrir /dev/stdin. Programme aborté !"},
      {"--config", {"--config=/dev/stdin"}, 1, "Impossible de trouver ZENTIK.CFG. Programme aborté !"},
      {"--noms", {"--noms", "/dev/stdin"}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    RunOptions options = ExampleRun(directory);
    options.arguments = c.arguments;
    TerminalHarness h(options);
    ExitResult result = h.WaitForExit();
    ASSERT_TRUE(result.exited) << "still reading the keyboard" << Diagnosis(h);
    EXPECT_EQ(result.status, c.status) << result.Describe() << Diagnosis(h);
    if (c.message.empty()) {
      // As after any failure of the system's, the screen stays and the report follows.
      EXPECT_NE(h.RawOutput().find(kWhy), std::string::npos) << Diagnosis(h);
      EXPECT_EQ(h.RawOutput().find("Impossible"), std::string::npos) << Diagnosis(h);
    } else {
      EXPECT_EQ(h.RowText(1).substr(0, c.message.size()), c.message) << Diagnosis(h);
      EXPECT_EQ(e2e::TextFrom(h, 2), kWhy) << Diagnosis(h);
    }
    EXPECT_EQ(h.BellCount(), 0);
    ExpectTerminalAsFound(h);
  }
}

// The system's reason in the report follows the user's LC_MESSAGES where the system has
// it in that language: French here, from a French locale made for the test (localedef)
// and the C library's French messages, as Debian's locales and libc-l10n give them.
// That category alone is taken: with all of the user's locale French, the screen's
// numbers keep their ".".
TEST(FilesEndToEnd, TheReportSpeaksTheUsersLanguage) {
  ScratchDirectory locales;
  const fs::path french = locales.Path() / "fr_FR.UTF-8";
  const std::string make = "localedef -i fr_FR -f UTF-8 " + french.string() + " >/dev/null 2>&1";
  if (std::system(make.c_str()) < 0 || !fs::exists(french / "LC_MESSAGES") ||
      !fs::exists("/usr/share/locale/fr/LC_MESSAGES/libc.mo"))
    GTEST_SKIP() << "no French locale or messages on this machine";
  const std::vector<std::string> environment = {"LOCPATH=" + locales.Path().string(), "LC_ALL=fr_FR.UTF-8"};

  {
    // A real read error (EIO): the log a link to the process's own /proc/self/mem, whose
    // first page is unmapped. Its reason has accents, in UTF-8 on the terminal.
    SCOPED_TRACE("a read error");
    ScratchDirectory directory;
    RunOptions options = ExampleRun(directory);
    fs::remove(directory.Path() / "QMODEM.LOG");
    fs::create_symlink("/proc/self/mem", directory.Path() / "QMODEM.LOG");
    options.environment = environment;
    TerminalHarness h(options);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited && result.status == 2) << result.Describe();
    EXPECT_NE(h.RawOutput().find("zentik : lecture de « C:QMODEM.LOG » impossible : Erreur d'entrée/sortie"),
              std::string::npos)
        << Diagnosis(h);
  }
  {
    // A log that cannot be opened says why, in French too.
    SCOPED_TRACE("a directory in place of the log");
    ScratchDirectory directory;
    RunOptions options = ExampleRun(directory);
    fs::remove(directory.Path() / "QMODEM.LOG");
    fs::create_directory(directory.Path() / "QMODEM.LOG");
    options.environment = environment;
    TerminalHarness h(options);
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited && result.status == 1) << result.Describe();
    EXPECT_TRUE(e2e::TextFrom(h, 2).ends_with("/QMODEM.LOG » n'a pas pu être ouvert : est un dossier")) << Diagnosis(h);
  }
  {
    SCOPED_TRACE("the numbers of the screen");
    ScratchDirectory directory;
    RunOptions options = ExampleRun(directory);
    options.environment = environment;
    TerminalHarness h(options);
    ASSERT_TRUE(AtThePrompt(h));
    EXPECT_EQ(h.RowText(11, 35, 49), "Unité: 0.73 frs") << Diagnosis(h);
    EXPECT_EQ(h.RowText(11, 60, 71), "Tva: 18.60 %") << Diagnosis(h);
    h.SendKeys(keys::kEnter);
    EXPECT_EQ(h.WaitForExit().status, 0);
  }
}

// ---- A byte-order mark before the log ----

// A log saved by a Windows editor begins with a UTF-8 byte-order mark: it is passed over,
// and the first call counts, on the screen and in the list of calls alike.
TEST(FilesEndToEnd, AByteOrderMarkBeforeTheLogIsPassedOver) {
  const std::string log = e2e::ReadBytes(e2e::kExamplesDir / "QMODEM.LOG");
  ScratchDirectory plain;
  e2e::CopyExample(plain);
  ScratchDirectory marked;
  e2e::CopyExample(marked);
  marked.WriteFile("QMODEM.LOG", "\xEF\xBB\xBF" + log);
  // The example's first line is a call of 03/03/92: its row heads the list.
  e2e::CapturedRun withMark = e2e::RunCaptured(e2e::kZentikBinary, {"--csv"}, marked.Path().string());
  e2e::CapturedRun withoutMark = e2e::RunCaptured(e2e::kZentikBinary, {"--csv"}, plain.Path().string());
  ASSERT_TRUE(withMark.exited && withMark.status == 0) << withMark.standardError;
  EXPECT_EQ(withMark.standardOutput, withoutMark.standardOutput);
  EXPECT_NE(withMark.standardOutput.find("\n1992-03-03;09:15:00;\"45678912\";"), std::string::npos) << withMark.standardOutput;

  TerminalHarness h(e2e::ZentikIn(marked));
  ASSERT_TRUE(AtThePrompt(h));
  EXPECT_EQ(h.RowText(16, 5, 29), "Nombre de lignes lues: 33") << Diagnosis(h);
  EXPECT_EQ(h.RowText(18, 6, 36), "Nombre de COMMUNICATIONS:     5") << Diagnosis(h);
  EXPECT_EQ(h.RowText(22, 18, 61), "Note ZRK: 13 frs (15 frs TVA 18,6% comprise)") << Diagnosis(h);
  h.SendKeys(keys::kEnter);
  EXPECT_EQ(h.WaitForExit().status, 0);
  ExpectTerminalAsFound(h);
}

// A log that a FIFO gives byte by byte (a program that writes it as it goes): its mark
// comes in three reads and is passed over all the same, and the call on its first line
// counts. Each byte is written once the program has taken the one before and waits for
// more.
TEST(FilesEndToEnd, AByteOrderMarkThatAFifoGivesByteByByteIsPassedOver) {
  ScratchDirectory directory;
  RunOptions options = ExampleRun(directory);
  // The example from its seventh line on, the call of 03/03/92 09:15.
  std::string log = e2e::ReadBytes(e2e::kExamplesDir / "QMODEM.LOG");
  for (int line = 0; line < 6; ++line) log.erase(0, log.find('\n') + 1);
  ASSERT_TRUE(log.starts_with("09:15:00  03/03/92  Connected With")) << log;
  const fs::path fifoPath = directory.Path() / "QMODEM.LOG";
  fs::remove(fifoPath);
  ASSERT_EQ(mkfifo(fifoPath.c_str(), 0600), 0);
  TerminalHarness h(options);
  ASSERT_TRUE(h.WaitWithoutReading([&] { return e2e::WaitingForFile(h.Pid()); })) << Diagnosis(h);
  const int fifo = open(fifoPath.c_str(), O_WRONLY | O_CLOEXEC);  // its reader is there: no wait
  ASSERT_GE(fifo, 0);
  const auto takenAndWaiting = [&] {
    int pending = 0;
    return ioctl(fifo, FIONREAD, &pending) == 0 && pending == 0 && e2e::WaitingForFile(h.Pid());
  };
  for (char byte : std::string("\xEF\xBB\xBF")) {
    ASSERT_EQ(write(fifo, &byte, 1), 1);
    ASSERT_TRUE(h.WaitWithoutReading(takenAndWaiting)) << Diagnosis(h);
  }
  ASSERT_EQ(write(fifo, log.data(), log.size()), static_cast<ssize_t>(log.size()));
  close(fifo);
  ASSERT_TRUE(AtThePrompt(h));
  EXPECT_EQ(h.RowText(16, 5, 29), "Nombre de lignes lues: 27") << Diagnosis(h);
  EXPECT_EQ(h.RowText(18, 6, 36), "Nombre de COMMUNICATIONS:     5") << Diagnosis(h);
  h.SendKeys(keys::kEnter);
  EXPECT_EQ(h.WaitForExit().status, 0);
  ExpectTerminalAsFound(h);
}

// ---- A file that cannot be read ----

// A file that opens but whose first read fails: the run ends at once with status 2 and
// a report naming the file and the reason. A real read error (EIO) of the log or of
// zentik.cfg: a process's own /proc/self/mem is such a file, its first page being
// unmapped, and the file is made a link to it. The program's own words in the report stay
// UTF-8 as written (its accents and quotes); only bytes taken from the files go through
// the CP437 glyphs. (A standard input that cannot be read is the end of the input:
// keyboard_e2e_test.cpp.)
TEST(FilesEndToEnd, AReadErrorEndsWithStatus2AndAReport) {
  struct Case {
    const char* linkName;  // made a link to /proc/self/mem
    const char* shownName;
    int error;
  };
  const Case cases[] = {
      {"QMODEM.LOG", "C:QMODEM.LOG", EIO},
      {"zentik.cfg", "zentik.cfg", EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shownName);
    ScratchDirectory directory;
    RunOptions options = ExampleRun(directory);
    fs::remove(directory.Path() / c.linkName);
    fs::create_symlink("/proc/self/mem", directory.Path() / c.linkName);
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

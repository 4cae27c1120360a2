// Helpers of the screen tests (screen_e2e_test.cpp, readme_screen_e2e_test.cpp): a scratch
// directory holding copies of fixture files, with zentik.cfg stamped 5 March 1992 09:05
// local time so that the summary's stamp is the same on every machine; the wait for the
// finished screen; and golden texts compared, or rewritten when ZENTIK_UPDATE_GOLDEN=1.
// Touches only its own scratch directories and the golden files it is given.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/terminal_harness.h"

namespace screens {

namespace fs = std::filesystem;

// The top of the source tree and its bundled example.
fs::path SourceDir();
fs::path ExamplesDir();

// A fresh temporary directory, removed with everything in it at the end.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const fs::path& Path() const { return path_; }
  // Copies `source` byte for byte under its own file name.
  void Copy(const fs::path& source) const;
  void Write(const std::string& name, const std::string& bytes) const;
  // Gives zentik.cfg the modification time 05/03/1992 09:05:00 in the local time zone.
  void PinConfigStamp() const;

 private:
  fs::path path_;
};

// The bytes of a file (empty when it cannot be read).
std::string ReadBytes(const fs::path& file);

// The run of the real binary in `directory` with `arguments`.
e2e::RunOptions ZentikIn(const ScratchDirectory& directory, std::vector<std::string> arguments = {});

// The screen dump and the state of the child, for failure messages.
std::string Diagnosis(e2e::TerminalHarness& h);

// The program has drawn its whole screen and waits at its prompt on row 24, the cursor
// right after it; whatever it sent until then has been drained.
::testing::AssertionResult AtThePrompt(e2e::TerminalHarness& h);

// The run ended with `status`; every cell is blank in the default colours except the
// `lines` from column 1 of rows 1, 2, ..., which stand in the default colours too.
::testing::AssertionResult EndedWithMessage(e2e::TerminalHarness& h, int status,
                                            const std::vector<std::string>& lines);

// The pty's modes as before the run, autowrap on, the default pen, the cursor shown.
// Changes the emulated screen (the wrap probe): call it last.
void ExpectTerminalGivenBack(e2e::TerminalHarness& h);

// The screen as plain text: 25 lines, trailing blanks dropped, each ended by "\n".
std::string PlainRendering(const e2e::TerminalHarness& h);

// True when ZENTIK_UPDATE_GOLDEN=1: the golden texts are rewritten instead of compared.
bool UpdatingGolden();

// The differing lines of two texts, numbered; a line of a ScreenDump grid is named by
// its grid and screen row ("foreground row 24").
std::string LineDiff(const std::string& expected, const std::string& actual);

// `actual` equals the content of `golden`; when updating, writes it there instead.
::testing::AssertionResult MatchesGoldenFile(const std::string& actual, const fs::path& golden);

}  // namespace screens

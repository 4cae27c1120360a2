// What the end-to-end tests of the real program share: where the binary and the bundled
// example are, the closing prompt's place and text, the runs of the program in a scratch
// directory, the wait for the prompt, and the checks of the terminal after a run.
// Header only, and only for the test program: it uses GoogleTest and the paths the test
// program is built with (ZENTIK_BINARY, ZENTIK_WIDENED_WAIT_BINARY, ZENTIK_SOURCE_DIR),
// which the harness library has neither of. May touch: the scratch directories it is given.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "harness/fault_checks.h"
#include "harness/scratch_directory.h"
#include "harness/terminal_harness.h"

namespace e2e {

// ---- Places ----

inline const std::filesystem::path kSourceDir = ZENTIK_SOURCE_DIR;  // the top of the source tree
inline const std::filesystem::path kExamplesDir = kSourceDir / "examples";
inline constexpr const char* kZentikBinary = ZENTIK_BINARY;
// The program lingering in the moment just before each wait without a time limit, where a
// signal must not be missed (tests/support/widened_wait_window.cpp).
inline constexpr const char* kWidenedWaitBinary = ZENTIK_WIDENED_WAIT_BINARY;

// ---- Colours, as the harness reads them ----

// The normal colours while the screen is drawn: light grey on black, whatever the
// terminal's own colours are.
inline constexpr int kNormalForeground = 7;
inline constexpr int kNormalBackground = 0;
// The terminal's own default colour, in which the screen is left.
inline constexpr int kTerminalDefault = -1;

// ---- The closing prompt ----

inline constexpr int kPromptColumn = 31;
inline constexpr int kPromptRow = 24;
inline constexpr std::string_view kPrompt = "APPUYEZ SUR ENTER";
inline constexpr int kAfterPrompt = kPromptColumn + 17;  // where typed keys appear, and the cursor
// Output the program might still send after the prompt (the cursor shown, say).
inline constexpr Milliseconds kPromptSettle{150};

// ---- Runs ----

// The program run in `directory` in a terminal of the given size.
inline RunOptions ZentikIn(const ScratchDirectory& directory, int rows = 25, int columns = 80) {
  RunOptions options;
  options.program = kZentikBinary;
  options.workingDirectory = directory.Path().string();
  options.rows = rows;
  options.columns = columns;
  return options;
}

// Copies the example of `example` (its zentik.cfg and QMODEM.LOG) into `directory`.
inline void CopyExample(const ScratchDirectory& directory, const std::filesystem::path& example = kExamplesDir) {
  directory.CopyFrom(example, {"zentik.cfg", "QMODEM.LOG"});
}

// The program run on a copy of the bundled example in `directory`.
inline RunOptions ExampleRun(const ScratchDirectory& directory, int rows = 25, int columns = 80) {
  CopyExample(directory);
  return ZentikIn(directory, rows, columns);
}

// ---- Reading what was written after the end ----

// The rows from `row` to the last one joined into one text, as a long line that wrapped
// there reads, without the blanks after its last character: a report on standard error
// once the terminal, its autowrap on again, has been given back.
inline std::string TextFrom(const TerminalHarness& h, int row) {
  std::string text;
  for (int r = row; r <= h.Rows(); ++r) text += h.RowText(r);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The line the report gives when the terminal had fewer than 80 columns or 25 rows, the
// words agreeing with their numbers ("1 colonne", "2 colonnes").
inline std::string CutScreenReport(int columns, int rows) {
  std::string text = "zentik : l'écran a été coupé, le terminal n'avait par moments que ";
  if (columns < 80) text += std::to_string(columns) + (columns < 2 ? " colonne" : " colonnes") + " sur 80";
  if (columns < 80 && rows < 25) text += " et ";
  if (rows < 25) text += std::to_string(rows) + (rows < 2 ? " ligne" : " lignes") + " sur 25";
  return text;
}

// ---- How a run ended ----

// Ended by `signalNumber`, as a shell expects of a request to end.
inline ::testing::AssertionResult EndedBy(const ExitResult& result, int signalNumber) {
  if (result.ended && !result.exited && result.signal == signalNumber) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.Describe() << ", not signal " << signalNumber;
}

// The interrupt key (typed, or sent as SIGINT) ended the run: status 255, and "^C"
// written where the run was.
// The "^C" is written where the cursor was; the line below the screen that the run's end
// then takes may scroll it off the top of a 25-row terminal (a Ctrl-C while the frame's
// top row is traced), so it is looked for in what the terminal was sent.
inline ::testing::AssertionResult EndedByTheInterruptKey(TerminalHarness& h, const ExitResult& result) {
  if (!result.exited || result.status != 255) return ::testing::AssertionFailure() << result.Describe();
  if (h.RawOutput().find("^C") == std::string::npos) return ::testing::AssertionFailure() << "no ^C" << Diagnosis(h);
  return ::testing::AssertionSuccess();
}

// Part of the outer frame is on the screen and the run has not reached its prompt: the
// frame is being traced, with its pauses.
inline ::testing::AssertionResult WhileTheFrameIsTraced(TerminalHarness& h) {
  if (!h.WaitForScreenContaining("═")) return ::testing::AssertionFailure() << "no frame is traced" << Diagnosis(h);
  if (h.ScreenText().find(kPrompt) != std::string::npos || !h.StillRunning())
    return ::testing::AssertionFailure() << "the tracing is over already" << Diagnosis(h);
  return ::testing::AssertionSuccess();
}

// ---- Checks ----

// The program has drawn its whole screen and waits at its prompt on row 24, the cursor
// right after it; whatever it sent until then has been drained.
inline ::testing::AssertionResult AtThePrompt(TerminalHarness& h, Milliseconds deadline = kDefaultDeadline) {
  auto waiting = [](const TerminalHarness& t) {
    return t.RowText(kPromptRow, kPromptColumn, kAfterPrompt - 1) == kPrompt &&
           t.Cursor() == CursorPosition{kAfterPrompt, kPromptRow};
  };
  if (!h.WaitFor(waiting, deadline)) return ::testing::AssertionFailure() << "no prompt at (31, 24)" << Diagnosis(h);
  h.DrainFor(kPromptSettle);
  if (!h.StillRunning()) return ::testing::AssertionFailure() << "ended at the prompt" << Diagnosis(h);
  return ::testing::AssertionSuccess();
}

// How much of a run's raw output ExpectTerminalAsFound holds against the console's own
// sequences. A run ended while a write to the terminal was stuck drops the rest of that
// write, which may cut a sequence or a character in two: its output is left unchecked
// here, and the test checks what was written before the stall itself.
enum class RawOutput { kAll, kCutByAStuckWrite };

// After the end: the pty's modes as before the run, autowrap on, the default pen, the
// cursor shown; nothing but text and the console's own sequences was sent (no title, no
// alternate screen, no pen or mode of the files' making); and a line longer than the
// window wraps. The wrap probe writes on the emulated screen: call this after every
// other check of the screen.
inline void ExpectTerminalAsFound(TerminalHarness& h, RawOutput raw = RawOutput::kAll) {
  EXPECT_EQ(TerminalProblems(h, h.ModesAfter()), "");
  if (raw == RawOutput::kAll) {
    EXPECT_EQ(UndocumentedOutput(h.RawOutput()), "");
  }
  EXPECT_TRUE(h.LongLineWraps());
}

}  // namespace e2e

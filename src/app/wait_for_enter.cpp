#include "app/wait_for_enter.h"

#include "console/console.h"
#include "run/report.h"

namespace {
constexpr std::uint8_t kPromptColumn = 31;
constexpr std::uint8_t kPromptRow = 24;
constexpr std::uint8_t kPromptColor = 13;  // light magenta, on the normal background
}  // namespace

// What is typed before Enter shows after the prompt and is then discarded. The last
// clear leaves the screen to the shell, in the terminal's own colours. On a drawn screen
// whose input ends with no key read (zentik </dev/null), nobody pressed Enter: the bill
// stays on the screen, with a note in the report.
void WaitForEnter() {
  MoveCursor(kPromptColumn, kPromptRow);
  SetTextColor(kPromptColor);
  WriteText("APPUYEZ SUR ENTER");
  ReadKeyboardLine();
  RestoreNormalColors();
  if (KeyboardEndedWithoutEnter()) {
    AddReportLine(ReportLine("l'entrée standard est finie sans touche lue : la note reste à l'écran"));
    return;
  }
  UseTerminalColors();
  ClearScreen();
}

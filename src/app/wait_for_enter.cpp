#include "app/wait_for_enter.h"

#include "console/console.h"

namespace {
constexpr std::uint8_t kPromptColumn = 31;
constexpr std::uint8_t kPromptRow = 24;
constexpr std::uint8_t kPromptColor = 13;  // light magenta, on the normal background
}  // namespace

// What is typed before Enter shows after the prompt and is then discarded. The last
// clear leaves the screen to the shell, in the terminal's own colours.
void WaitForEnter() {
  MoveCursor(kPromptColumn, kPromptRow);
  SetTextColor(kPromptColor);
  WriteText("APPUYEZ SUR ENTER");
  ReadKeyboardLine();
  RestoreNormalColors();
  UseTerminalColors();
  ClearScreen();
}

/*
 * Names the log in force, the command line's before the configured one.
 */
#include "config/log_path.h"

#include "config/settings.h"
#include "text/cp437.h"

ShownPath ShownLogPath(std::size_t room) {
  ShownPath shown;
  if (settings.commandLineLog.Empty())
    shown.text.Assign(settings.logPath.View());
  else
    AppendScreenForm(shown.text, settings.commandLineLog.View());
  if (shown.text.Length() > room) {
    // Room 57 keeps 56 characters, leaving the last cell for the ellipsis.
    shown.text.Truncate(room - 1);
    shown.cut = true;
  }
  return shown;
}

// The terminfo entry is read with setupterm, which takes TERM, TERMINFO and the rest of
// the environment as every ncurses program does, and let go of at once; term.h and its
// macros stay in this file.
#include "system/terminfo.h"

#include <curses.h>  // OK, ERR
#include <term.h>

#include <cstdlib>

namespace {
constexpr int kOutputFd = 1;
}  // namespace

TerminfoColors ReadTerminfoColors() {
  TerminfoColors result;
  // With somewhere to put its error, setupterm says nothing on the terminal: an unknown
  // TERM or a missing database is only a failure here.
  int error = 0;
  if (setupterm(nullptr, kOutputFd, &error) != OK) return result;
  result.found = true;
  int colors = tigetnum("colors");  // -1: the entry has none; -2: no number
  result.colors = colors > 0 ? colors : 0;
  del_curterm(cur_term);
  return result;
}

bool NoColorAsked() {
  const char* noColor = std::getenv("NO_COLOR");
  return noColor != nullptr && noColor[0] != '\0';
}

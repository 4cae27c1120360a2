#include "system/messages.h"

#include <libintl.h>

#include <cerrno>
#include <clocale>
#include <cstring>

// The C library's own messages are in its "libc" domain; asked for in UTF-8, they come
// in UTF-8 whatever LC_CTYPE says. A first reason asked for loads the catalogue and the
// character conversion it needs.
void UseTheUsersLanguage() {
  std::setlocale(LC_MESSAGES, "");
  bind_textdomain_codeset("libc", "UTF-8");
  ReasonOf(ENOENT);
}

std::string_view ReasonOf(int errorNumber) { return std::strerror(errorNumber); }

// The widths come from the C library's wcwidth under a C.UTF-8 character type of their
// own, used for the call alone: the program's locale is left as it is.
#include "system/character_width.h"

#include <locale.h>
#include <wchar.h>

namespace {

locale_t unicodeTables = static_cast<locale_t>(0);

}  // namespace

void ReadCharacterWidths() {
  if (unicodeTables == static_cast<locale_t>(0))
    unicodeTables = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
}

int ColumnsOfCharacter(char32_t codePoint) {
  if (unicodeTables == static_cast<locale_t>(0)) return codePoint >= 0x300 && codePoint <= 0x36F ? 0 : 1;
  const locale_t before = uselocale(unicodeTables);
  const int columns = wcwidth(static_cast<wchar_t>(codePoint));
  uselocale(before);
  return columns < 0 ? 0 : columns;
}

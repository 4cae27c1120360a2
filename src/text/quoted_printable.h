// Quoted-printable, the transfer encoding of a mail's text parts: a line feed stays a
// line end, the printable ASCII characters stay as they are but "=", and every other
// byte becomes "=" and its two hexadecimal digits; a blank or a tab at the end of a
// line is encoded too, so that no mail relay can drop it; and a line longer than 76
// characters is broken with a soft line break, "=" at its end, which the reader joins
// again. The encoder goes piece by piece, so that a text of any length is encoded in a
// fixed room.
// May touch: nothing.
#pragma once

#include <cstddef>
#include <string_view>

// Where the encoding of a text stands between two pieces: the columns of the line
// written so far, and a blank or a tab held back until it is known whether the line
// ends after it (0: none).
struct QuotedPrintable {
  std::size_t column = 0;
  char heldBlank = 0;
};

// The most bytes the encoding of `length` bytes takes, FinishQuotedPrintable's included.
constexpr std::size_t QuotedPrintableRoom(std::size_t length) { return 6 * length + 8; }

// Encodes `bytes` from `out` on and gives back where it ended.
char* PutQuotedPrintable(QuotedPrintable& state, char* out, std::string_view bytes);

// Ends the text: a blank held back is written, encoded. The state is then that of a new
// text.
char* FinishQuotedPrintable(QuotedPrintable& state, char* out);

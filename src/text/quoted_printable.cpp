// The encoder, one byte at a time: each byte becomes a token of one or three characters,
// and a token that would pass the 76th column goes on a new line after a soft break.
#include "text/quoted_printable.h"

namespace {

// A line holds at most 76 characters, the "=" of a soft break included.
constexpr std::size_t kLongestLine = 76;

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool StaysAsItIs(unsigned char byte) { return byte >= 33 && byte <= 126 && byte != '='; }

// Writes a token of `length` characters, after a soft break when the line has no room
// left for it and the "=" of a later break.
char* PutToken(QuotedPrintable& state, char* out, const char* token, std::size_t length) {
  if (state.column + length > kLongestLine - 1) {
    *out++ = '=';
    *out++ = '\n';
    state.column = 0;
  }
  for (std::size_t i = 0; i < length; ++i) *out++ = token[i];
  state.column += length;
  return out;
}

char* PutEncoded(QuotedPrintable& state, char* out, unsigned char byte) {
  const char token[3] = {'=', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
  return PutToken(state, out, token, 3);
}

// A blank held back: as it is when more of its line follows, encoded before a line end
// or the end of the text.
char* PutHeldBlank(QuotedPrintable& state, char* out, bool lineGoesOn) {
  if (state.heldBlank == 0) return out;
  const char blank = state.heldBlank;
  state.heldBlank = 0;
  if (lineGoesOn) return PutToken(state, out, &blank, 1);
  return PutEncoded(state, out, static_cast<unsigned char>(blank));
}

}  // namespace

char* PutQuotedPrintable(QuotedPrintable& state, char* out, std::string_view bytes) {
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '\n') {
      out = PutHeldBlank(state, out, false);
      *out++ = '\n';
      state.column = 0;
      continue;
    }
    out = PutHeldBlank(state, out, true);
    if (byte == ' ' || byte == '\t') {
      state.heldBlank = c;
    } else if (StaysAsItIs(byte)) {
      out = PutToken(state, out, &c, 1);
    } else {
      out = PutEncoded(state, out, byte);
    }
  }
  return out;
}

char* FinishQuotedPrintable(QuotedPrintable& state, char* out) {
  out = PutHeldBlank(state, out, false);
  state = QuotedPrintable{};
  return out;
}

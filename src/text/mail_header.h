// The text of a mail's header, which must be ASCII: a text of plain printable ASCII goes
// as it is; any other (UTF-8 with accents) as encoded words of RFC 2047, each at most 75
// characters long, "=?UTF-8?Q?" then the text with "_" for a blank and "=" and two
// hexadecimal digits for each byte that is not a letter or a digit, then "?=", one
// word after the other on lines that begin with a blank, which a mail reader joins. A
// word never ends inside a character.
// May touch: nothing.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/bounded_string.h"
#include "text/utf8.h"

namespace mail_header {

constexpr std::string_view kWordStart = "=?UTF-8?Q?";
constexpr std::string_view kWordEnd = "?=";
constexpr std::size_t kLongestWord = 75;

inline bool PlainAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
  return true;
}

inline bool StaysInWord(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace mail_header

// Appends `utf8` to `header` as a header's text (after "Subject: ", say).
template <std::size_t N>
void AppendHeaderText(BoundedString<N>& header, std::string_view utf8) {
  using namespace mail_header;
  if (PlainAscii(utf8)) return header.Append(utf8);
  constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t wordLength = 0;
  while (!utf8.empty()) {
    char32_t codePoint = 0;
    std::size_t length = DecodeUtf8(utf8, codePoint);
    if (length == 0) length = 1;
    // The character's encoded form, whole in one word.
    BoundedString<16> encoded;
    for (char c : utf8.substr(0, length)) {
      if (c == ' ') {
        encoded.Append('_');
      } else if (StaysInWord(c)) {
        encoded.Append(c);
      } else {
        encoded.Append('=');
        encoded.Append(kHex[static_cast<unsigned char>(c) >> 4]);
        encoded.Append(kHex[static_cast<unsigned char>(c) & 0x0F]);
      }
    }
    if (wordLength > 0 && wordLength + encoded.Length() + kWordEnd.size() > kLongestWord) {
      header.Append(kWordEnd);
      header.Append("\n ");
      wordLength = 0;
    }
    if (wordLength == 0) {
      header.Append(kWordStart);
      wordLength = kWordStart.size();
    }
    header.Append(encoded.View());
    wordLength += encoded.Length();
    utf8.remove_prefix(length);
  }
  header.Append(kWordEnd);
}

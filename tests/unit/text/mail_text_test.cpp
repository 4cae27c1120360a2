// The texts of a mail: quoted-printable, piece by piece as the writer gives it, decoded
// back to the bytes it was given with every line within 76 characters; and a header's
// text, plain ASCII as it is, anything else as encoded words.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "text/mail_header.h"
#include "text/quoted_printable.h"

namespace {

// `text` encoded in pieces of `piece` bytes (0: at once), then ended.
std::string Encoded(const std::string& text, std::size_t piece) {
  QuotedPrintable state;
  std::string out(QuotedPrintableRoom(text.size()), '\0');
  char* at = out.data();
  for (std::size_t from = 0; from < text.size(); from += piece == 0 ? text.size() : piece)
    at = PutQuotedPrintable(state, at, std::string_view(text).substr(from, piece == 0 ? text.size() : piece));
  at = FinishQuotedPrintable(state, at);
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

// Quoted-printable decoded as a mail reader does: soft breaks joined, =XX read back.
std::string Decoded(const std::string& encoded) {
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '=') {
      out += encoded[i];
    } else if (i + 1 < encoded.size() && encoded[i + 1] == '\n') {
      ++i;
    } else {
      out += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
      i += 2;
    }
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

TEST(QuotedPrintableTest, EachByteAsItIsOrEncodedAndTheLinesWithin76) {
  struct Case {
    const char* name;
    std::string text;
    std::string encoded;  // empty: only the round trip and the line lengths are checked
  } cases[] = {
      {"plain ASCII", "Note ZRK: 13 frs\n", "Note ZRK: 13 frs\n"},
      {"an equals sign", "a=b\n", "a=3Db\n"},
      {"UTF-8", "Durée\n", "Dur=C3=A9e\n"},
      {"a blank before a line end", "fin \nsuite\t\n", "fin=20\nsuite=09\n"},
      {"a blank at the very end", "fin ", "fin=20"},
      {"blanks inside a line stay", "a  b\n", "a  b\n"},
      {"a control byte", "a\x1b[31m\n", "a=1B[31m\n"},
      {"a line of 200 characters", std::string(200, 'x') + "\n", ""},
      {"a line of box glyphs", std::string(60, '\xE2') + "\n", ""},
      {"the page's head", "<meta charset=\"utf-8\">\n<p class=\"bill\">Note ZRK: 13 frs</p>\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
      const std::string encoded = Encoded(c.text, piece);
      if (!c.encoded.empty()) {
        EXPECT_EQ(encoded, c.encoded) << "in pieces of " << piece;
      }
      EXPECT_EQ(Decoded(encoded), c.text) << "in pieces of " << piece;
      for (const std::string& line : Lines(encoded)) {
        EXPECT_LE(line.size(), 76u) << line;
        EXPECT_FALSE(line.ends_with(" ") || line.ends_with("\t")) << "a blank ends a line: " << line;
        for (char byte : line) EXPECT_TRUE((byte >= 33 && byte <= 126) || byte == ' ' || byte == '\t') << line;
      }
    }
  }
}

TEST(MailHeaderTest, PlainAsciiAsItIsAnyOtherTextAsEncodedWords) {
  struct Case {
    std::string text;
    std::string header;
  } cases[] = {
      {"Note ZRK du 01/03/92 au 31/05/92 : 13 frs (15 frs TVA comprise)",
       "Note ZRK du 01/03/92 au 31/05/92 : 13 frs (15 frs TVA comprise)"},
      {"Note ZRK de février 1992 : 1 frs",
       "=?UTF-8?Q?Note_ZRK_de_f=C3=A9vrier_1992_=3A_1_frs?="},
      // A word never passes 75 characters nor ends inside a character.
      // 28 "é", 6 characters each: 10 in a word of 72, 10, then 8.
      {"éééééééééééééééééééééééééééé",
       "=?UTF-8?Q?=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9?=\n"
       " =?UTF-8?Q?=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9?=\n"
       " =?UTF-8?Q?=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9?="},
      // A line end or a control character is no plain header text: encoded, it cannot
      // start a header of its own.
      {"a\nBcc: b", "=?UTF-8?Q?a=0ABcc=3A_b?="},
  };
  for (const Case& c : cases) {
    BoundedString<1024> header;
    AppendHeaderText(header, c.text);
    EXPECT_EQ(header.View(), c.header);
    for (const std::string& line : Lines(std::string(header.View()))) EXPECT_LE(line.size(), 76u) << line;
  }
}

}  // namespace

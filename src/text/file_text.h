// Text that comes from a file, written out once per kind of output, each way written
// here once. A file's text is in one of two forms: the bytes of a DOS file (the log,
// zentik.cfg: code page 437), each written as the UTF-8 of its CP437 glyph, so that no
// byte of a file reaches a terminal raw or as a control character; or the UTF-8 text of
// a Linux file (the names of the numbers, checked to be UTF-8), each character as it is.
// For CSV, RFC 4180 quoting, with the spreadsheets' guard against formulas; for HTML, the
// four characters of markup as entities; for the terminal and the text outputs, the
// glyphs (the UTF-8 names are shown through text/outside_text.h, as the report shows
// outside text). The Put forms write in place from `out` on and give back where they
// ended (the caller keeps the room the text may take); the Append forms add to a line
// held in a BoundedString, as much as it has room for.
// May touch: nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/bounded_string.h"
#include "text/cp437.h"
#include "text/outside_text.h"

// The form of a file's text.
enum class TextForm : std::uint8_t {
  Cp437,  // bytes of a DOS file, each written as its glyph
  Utf8,   // the UTF-8 text of a Linux file, written as it is
};

// The most bytes a CSV field of `length` file bytes takes: each byte written in at most
// four (a glyph, or \xNN), a double quote doubled, the two quotes around it, the
// apostrophe of a formula's guard, and the byte a glyph's copy may touch.
constexpr std::size_t CsvFieldRoom(std::size_t length) { return 4 * length + 4; }

// Each byte of `bytes` as its glyph. Each glyph is copied as its four bytes and the text
// moves on by its length.
inline char* PutGlyphs(char* out, std::string_view bytes) {
  for (char byte : bytes) {
    const Utf8Glyph& glyph = kCp437Utf8[static_cast<unsigned char>(byte)];
    std::memcpy(out, glyph.bytes, sizeof glyph.bytes);
    out += glyph.length;
  }
  return out;
}

// The glyphs of `bytes` after the text of `line` (as many as it has room for).
template <std::size_t N>
void AppendGlyphs(BoundedString<N>& line, std::string_view bytes) {
  for (char byte : bytes) line.Append(kCp437Utf8[static_cast<unsigned char>(byte)].View());
}

// True when a spreadsheet would take a field that begins with `first` for a formula (or
// a cell command): "=", "+", "-", "@", a tab or a carriage return.
constexpr bool StartsAFormula(char first) {
  return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r';
}

namespace file_text {

// The written form of the first character of `bytes` (not empty), and how many bytes of
// them it stands for: a byte's glyph, or a character of UTF-8 text as outside text shows.
struct Written {
  BoundedString<16> text;
  std::size_t consumed = 1;
};

template <TextForm kForm>
inline Written FirstWritten(std::string_view bytes) {
  Written written;
  if constexpr (kForm == TextForm::Cp437) {
    written.text.Append(kCp437Utf8[static_cast<unsigned char>(bytes.front())].View());
  } else {
    const ShownCharacter shown = ShowOutsideCharacter(bytes);
    written.text = shown.text;
    written.consumed = shown.consumed;
  }
  return written;
}

}  // namespace file_text

// A CSV field of `bytes`: each character written in its form, a double quote doubled,
// and the whole in double quotes when it holds the separator or a double quote, or
// always with `quoted`. A field that would begin with what starts a formula gets an
// apostrophe before it, inside the quotes, as spreadsheets take it: text, shown without
// the apostrophe.
template <TextForm kForm = TextForm::Cp437>
inline char* PutCsvField(char* out, std::string_view bytes, bool quoted = false) {
  for (char byte : bytes) quoted |= byte == ';' || byte == '"';
  if (quoted) *out++ = '"';
  // The guard looks at what is written: a byte's glyph (a tab's is ○).
  if (!bytes.empty() && StartsAFormula(file_text::FirstWritten<kForm>(bytes).text.View().front())) *out++ = '\'';
  if constexpr (kForm == TextForm::Cp437) {
    for (char byte : bytes) {
      if (byte == '"') *out++ = '"';
      out = PutGlyphs(out, std::string_view(&byte, 1));
    }
  } else {
    while (!bytes.empty()) {
      const file_text::Written written = file_text::FirstWritten<kForm>(bytes);
      if (bytes.front() == '"') *out++ = '"';
      std::memcpy(out, written.text.View().data(), written.text.Length());
      out += written.text.Length();
      bytes.remove_prefix(written.consumed);
    }
  }
  if (quoted) *out++ = '"';
  return out;
}

// The CSV field of `bytes` after the text of `line`, when the line has room for the
// longest it can be; else the line is left as it is.
template <TextForm kForm = TextForm::Cp437, std::size_t N>
void AppendCsvField(BoundedString<N>& line, std::string_view bytes, bool quoted = false) {
  if (N - line.length < CsvFieldRoom(bytes.size())) return;
  line.length =
      static_cast<std::size_t>(PutCsvField<kForm>(line.chars.data() + line.length, bytes, quoted) - line.chars.data());
}

// The HTML text of `bytes` after the text of `line` (as much as it has room for): each
// character written in its form, "<", ">", "&" and the double quote as their entities,
// so that no byte of a file adds markup, in an element or an attribute.
template <TextForm kForm = TextForm::Cp437, std::size_t N>
void AppendHtmlText(BoundedString<N>& line, std::string_view bytes) {
  while (!bytes.empty()) {
    const char byte = bytes.front();
    if (byte == '<') {
      line.Append("&lt;");
    } else if (byte == '>') {
      line.Append("&gt;");
    } else if (byte == '&') {
      line.Append("&amp;");
    } else if (byte == '"') {
      line.Append("&quot;");
    } else {
      const file_text::Written written = file_text::FirstWritten<kForm>(bytes);
      line.Append(written.text.View());
      bytes.remove_prefix(written.consumed);
      continue;
    }
    bytes.remove_prefix(1);
  }
}

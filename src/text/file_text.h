// Text that comes from a file (the log, zentik.cfg: code-page-437 bytes), written out
// once per kind of output, each way written here once: for the terminal and the text
// outputs, every byte as the UTF-8 of its CP437 glyph, so that no byte of a file reaches
// a terminal raw or as a control character; for CSV, the same glyphs inside RFC 4180
// quoting, with the spreadsheets' guard against formulas; for HTML, the same glyphs with
// the four characters of markup as entities. (The report's own escaping of outside text
// is the report's: run/report.h.)
// The Put forms write in place from `out` on and give back where they ended (the caller
// keeps the room the text may take); the Append forms add to a line held in a
// BoundedString, as much as it has room for.
// May touch: nothing.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/bounded_string.h"
#include "text/cp437.h"

// The most bytes a CSV field of `length` file bytes takes: each glyph, a double quote
// doubled, the two quotes around it, the apostrophe of a formula's guard, and the byte a
// glyph's copy may touch.
constexpr std::size_t CsvFieldRoom(std::size_t length) { return 3 * length + 4; }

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

// A CSV field of `bytes`: each byte as its glyph, a double quote doubled, and the whole
// in double quotes when it holds the separator or a double quote, or always with
// `quoted`. A field that would begin with what starts a formula gets an apostrophe before
// it, inside the quotes, as spreadsheets take it: text, shown without the apostrophe.
inline char* PutCsvField(char* out, std::string_view bytes, bool quoted = false) {
  for (char byte : bytes) quoted |= byte == ';' || byte == '"';
  if (quoted) *out++ = '"';
  // The guard looks at what is written: a byte's glyph (a tab's is ○).
  if (!bytes.empty() && StartsAFormula(kCp437Utf8[static_cast<unsigned char>(bytes.front())].bytes[0])) *out++ = '\'';
  for (char byte : bytes) {
    if (byte == '"') *out++ = '"';
    out = PutGlyphs(out, std::string_view(&byte, 1));
  }
  if (quoted) *out++ = '"';
  return out;
}

// The CSV field of `bytes` after the text of `line`, when the line has room for the
// longest it can be; else the line is left as it is.
template <std::size_t N>
void AppendCsvField(BoundedString<N>& line, std::string_view bytes, bool quoted = false) {
  if (N - line.length < CsvFieldRoom(bytes.size())) return;
  line.length = static_cast<std::size_t>(PutCsvField(line.chars.data() + line.length, bytes, quoted) - line.chars.data());
}

// The HTML text of `bytes` after the text of `line` (as much as it has room for): each
// byte as its glyph, "<", ">", "&" and the double quote as their entities, so that no
// byte of a file adds markup, in an element or an attribute.
template <std::size_t N>
void AppendHtmlText(BoundedString<N>& line, std::string_view bytes) {
  for (char byte : bytes) {
    if (byte == '<') line.Append("&lt;");
    else if (byte == '>') line.Append("&gt;");
    else if (byte == '&') line.Append("&amp;");
    else if (byte == '"') line.Append("&quot;");
    else line.Append(kCp437Utf8[static_cast<unsigned char>(byte)].View());
  }
}

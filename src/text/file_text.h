// Text that comes from a file (the log, zentik.cfg: code-page-437 bytes), written out
// once per kind of output, each way written here once: for the terminal and the text
// outputs, every byte as the UTF-8 of its CP437 glyph, so that no byte of a file reaches
// a terminal raw or as a control character; for CSV, the same glyphs inside RFC 4180
// quoting, with the spreadsheets' guard against formulas; for HTML, the same glyphs with
// the four characters of markup as entities. (The report's own escaping of outside text
// is the report's: run/report.h.)
// Each is written in place from `out` on and gives back where it ended; the caller keeps
// the room the text may take.
// May touch: nothing.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/bounded_string.h"
#include "text/cp437.h"

// The most bytes the glyphs of `length` file bytes take, and one more, which a glyph's
// copy may touch beyond its end.
constexpr std::size_t GlyphsRoom(std::size_t length) { return 3 * length + 1; }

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

// The most bytes the HTML text of `length` file bytes takes: "&quot;" is the longest.
constexpr std::size_t HtmlTextRoom(std::size_t length) { return 6 * length + 1; }

// HTML text of `bytes`: each byte as its glyph, "<", ">", "&" and the double quote as
// their entities, so that no byte of a file adds markup, in an element or an attribute.
inline char* PutHtmlText(char* out, std::string_view bytes) {
  for (char byte : bytes) {
    std::string_view entity;
    if (byte == '<') entity = "&lt;";
    else if (byte == '>') entity = "&gt;";
    else if (byte == '&') entity = "&amp;";
    else if (byte == '"') entity = "&quot;";
    if (entity.empty()) {
      out = PutGlyphs(out, std::string_view(&byte, 1));
    } else {
      std::memcpy(out, entity.data(), entity.size());
      out += entity.size();
    }
  }
  return out;
}

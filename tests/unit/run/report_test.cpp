// The report's texts: bytes of files as their CP437 glyphs, and text from outside the
// program as it is where it is UTF-8 without control characters, every other byte shown.
#include "run/report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(ReportTest, OutsideTextShowsOnlyWhatCannotDriveTheTerminal) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"ASCII", "/home/jean/qmodem", "/home/jean/qmodem"},
      {"accents and symbols", "/home/hélène/€/日本", "/home/hélène/€/日本"},
      {"C0: escape and a line feed", "a\x1b[2Jb\nc", "a\\x1b[2Jb\\x0ac"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
      {"C1: U+009B, the terminal's CSI", "a\xc2\x9b" "2J", "a\\xc2\\x9b2J"},
      {"C1: U+0085 and U+009F", "\xc2\x85\xc2\x9f", "\\xc2\\x85\\xc2\\x9f"},
      {"U+00A0 is no control", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
      {"a lone byte 0x9b", "a\x9b" "2J", "a\\x9b2J"},
      {"a Latin-1 name", "h\xe9l\xe8ne", "h\\xe9l\\xe8ne"},
      {"a lead byte cut short", "ab\xe2\x82", "ab\\xe2\\x82"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"a stray continuation byte, then text", "\x80z", "\\x80z"},
  };
  for (const Case& c : cases) {
    ReportLine line;
    AppendOutsideText(line, c.bytes);
    EXPECT_EQ(line.View(), c.shown) << c.name;
  }
}

TEST(ReportTest, FileBytesShowAsTheirGlyphs) {
  ReportLine line;
  AppendCp437(line, "C:\\A\x1b[2J\x82\x9b.LOG");
  EXPECT_EQ(line.View(), "C:\\A←[2Jé¢.LOG");
}

TEST(ReportTest, AFailureThatDoesNotEndTheRunAddsItsLine) {
  ClearReport();
  ReportFailure("écriture sur", "la sortie standard", ENOSPC);
  EXPECT_EQ(Report(), "zentik : écriture sur « la sortie standard » impossible : No space left on device\n");
  ClearReport();
}

}  // namespace

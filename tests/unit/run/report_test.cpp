// The report's texts: bytes of files as their CP437 glyphs, and text from outside the
// program as it is where it is UTF-8 without control or bidirectional formatting
// characters, every other byte shown; lines of any length whole, a piece too long for
// them cut between two characters before the line's own end.
#include "run/report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "support/test_support.h"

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
      // The bidirectional formatting characters would turn the text around them.
      {"U+202E right-to-left override", "log\xe2\x80\xaetxt.exe", "log\\xe2\\x80\\xaetxt.exe"},
      {"U+202A to U+202D", "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad",
       "\\xe2\\x80\\xaa\\xe2\\x80\\xab\\xe2\\x80\\xac\\xe2\\x80\\xad"},
      {"U+2066 to U+2069, the isolates", "a\xe2\x81\xa6" "b\xe2\x81\xa7" "c\xe2\x81\xa8" "d\xe2\x81\xa9",
       "a\\xe2\\x81\\xa6b\\xe2\\x81\\xa7c\\xe2\\x81\\xa8d\\xe2\\x81\\xa9"},
      // So would the marks, and the separators would split the line.
      {"U+200E and U+200F, the marks", "a\xe2\x80\x8e" "b\xe2\x80\x8f", "a\\xe2\\x80\\x8eb\\xe2\\x80\\x8f"},
      {"U+061C, the Arabic letter mark", "a\xd8\x9c" "b", "a\\xd8\\x9cb"},
      {"U+2028 and U+2029, the separators", "a\xe2\x80\xa8" "b\xe2\x80\xa9" "c",
       "a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9c"},
      {"their neighbours U+200D, U+2027, U+202F, U+2065 and U+206A stay",
       "\xe2\x80\x8d\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
       "\xe2\x80\x8d\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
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

// A line of over 600 bytes, with "é" across its 512th byte, is kept whole with
// its end; a piece that would take more than its room is cut after a whole character,
// "…" after it, and the line's own words still end it.
TEST(ReportTest, LinesKeepTheirEndAndAreNeverCutInsideACharacter) {
  struct Case {
    const char* name;
    std::string piece;      // outside text, between fixed words
    std::string shownPiece;  // as the line shows it
  };
  const std::string twoBytes = "é";
  // One byte too many: the "é" would end at the room's last byte but one, where "…" must go.
  const std::string longName = std::string(kReportPieceCapacity - 4, 'a') + twoBytes + "zzz";
  const std::string escapes(kReportPieceCapacity / 4 + 1, '\x1b');  // 4 bytes each once shown
  const Case cases[] = {
      // "« " takes 3 bytes: the "é" takes bytes 512 and 513 of the line.
      {"over 600 bytes, é across byte 512", std::string(508, 'x') + twoBytes + std::string(100, 'y'),
       std::string(508, 'x') + twoBytes + std::string(100, 'y')},
      {"a piece of exactly its room", std::string(kReportPieceCapacity - 2, 'b') + twoBytes,
       std::string(kReportPieceCapacity - 2, 'b') + twoBytes},
      {"é across the cut", longName, std::string(kReportPieceCapacity - 4, 'a') + "…"},
      {"escapes are never split", escapes, [] {
         std::string shown;
         for (std::size_t i = 0; i < (kReportPieceCapacity - 3) / 4; ++i) shown += "\\x1b";
         return shown + "…";
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearReport();
    ReportLine line("« ");
    AppendOutsideText(line, c.piece);
    line.Append(" » a été cherché");
    AddReportLine(line);
    EXPECT_EQ(Report(), "zentik : « " + c.shownPiece + " » a été cherché\n");
    EXPECT_LE(c.shownPiece.size(), kReportPieceCapacity);
  }
  ClearReport();
}

// True when `text` is UTF-8 throughout: every lead byte followed by as many
// continuation bytes as it announces, and no continuation byte on its own.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80)
      length = 1;
    else if (lead >= 0xC2 && lead < 0xE0)
      length = 2;
    else if (lead >= 0xE0 && lead < 0xF0)
      length = 3;
    else if (lead >= 0xF0 && lead < 0xF5)
      length = 4;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// The report holds 102,400 bytes (four of the longest lines, 25,600 bytes each).
constexpr std::size_t kReportBytes = 102400;

// Empties the report, then fills it with lines of "a" until `room` bytes are left. Each
// line takes "zentik : " (9 bytes), its text and its line feed.
void FillReportLeaving(std::size_t room) {
  ClearReport();
  for (int i = 0; i < 3; ++i) AddReportLine(ReportLine(std::string(25590, 'a')));  // 25,600 bytes each
  AddReportLine(ReportLine(std::string(25590 - room, 'a')));                        // the last 25,600 but `room`
  ASSERT_EQ(Report().size(), kReportBytes - room);
}

// The last line of a report that is almost full: whole when it fits, to the very last
// byte; otherwise cut after a whole character and ended by "…" (3 bytes), never inside a
// character; not added at all when not even "zentik : …" and its line feed (13 bytes) fit.
TEST(ReportTest, TheLastLineOfAFullReportIsCutAfterAWholeCharacter) {
  struct Case {
    const char* name;
    std::size_t room;
    std::string line;
    std::string added;  // what the report gains
  };
  // With 20 bytes left, a cut line keeps 20 - 9 - 3 - 1 = 7 bytes of its text at most.
  const Case cases[] = {
      {"fits to the last byte", 21, "abcdef\xc3\xa9ghi", "zentik : abcdef\xc3\xa9ghi\n"},       // 9 + 11 + 1 = 21
      {"é across the cut: bytes 7 and 8", 20, "abcdef\xc3\xa9ghij", "zentik : abcdef\u2026\n"},   // 19 bytes
      {"é ends at the cut: kept", 20, "abcde\xc3\xa9ghij", "zentik : abcde\xc3\xa9\u2026\n"},    // 20 bytes
      {"€ across the cut after its second byte", 20, "abcde\xe2\x82\xacxyz", "zentik : abcde\u2026\n"},
      {"€ across the cut after its first byte", 20, "abcdef\xe2\x82\xacxyz", "zentik : abcdef\u2026\n"},
      {"room for the ellipsis alone", 13, "\xc3\xa9t\xc3\xa9", "zentik : \u2026\n"},
      {"no room for it: nothing", 12, "\xc3\xa9t\xc3\xa9", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillReportLeaving(c.room);
    const std::string before(Report());
    AddReportLine(ReportLine(c.line));
    const std::string after(Report());
    ASSERT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(after.substr(before.size()), c.added);
    EXPECT_LE(after.size(), kReportBytes);
    EXPECT_TRUE(IsUtf8(after));
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), '\n');
    EXPECT_EQ(LinesEndedByLineFeeds(after).size(), c.added.empty() ? 4u : 5u);
    // Once full, a line more changes nothing.
    AddReportLine(ReportLine("é"));
    EXPECT_EQ(Report(), after);
  }
  ClearReport();
}

TEST(ReportTest, AFailureThatDoesNotEndTheRunAddsItsLine) {
  ClearReport();
  ReportFailure("écriture sur", "la sortie standard", ENOSPC);
  EXPECT_EQ(Report(), "zentik : écriture sur « la sortie standard » impossible : No space left on device\n");
  ClearReport();
}

}  // namespace

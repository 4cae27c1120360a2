// The line reader: line ends of both kinds, Ctrl-Z, long lines, the edges of reads, the
// byte-order mark, and failures.
#include "run/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

TextFile file;  // a whole read buffer: kept out of the test's stack frame

// The two ways the reader gives lines: copied into a line, or where they lie.
enum class Way { kCopied, kInPlace };

// Every line of `bytes` as the reader gives them one `way`, reading while the file has
// more data, with reads of `readSize` bytes.
std::vector<std::string> LinesOf(const std::string& bytes, std::size_t readSize, Way way) {
  TempDir dir;
  dir.WriteFile("text.txt", bytes);
  std::vector<std::string> lines;
  if (!OpenTextFile(file, dir.FilePath("text.txt"))) {
    ADD_FAILURE() << "cannot open";
    return lines;
  }
  file.readSize = readSize;
  LineText line;
  while (HasMoreData(file)) {
    if (way == Way::kCopied) {
      ReadLineInto(file, line);
      lines.emplace_back(line.View());
    } else {
      lines.emplace_back(ReadLine(file, line));
    }
  }
  // Past the end of the data: an empty line, no error, still no data.
  line.Assign("stale");
  ReadLineInto(file, line);
  EXPECT_TRUE(line.Empty());
  EXPECT_FALSE(HasMoreData(file));
  CloseTextFile(file);
  return lines;
}

struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

// Each case is read both ways at every read size from one byte to the whole case, so
// that every line end, line and Ctrl-Z straddles the edge of a read somewhere, and with
// the full buffer.
TEST(LineReaderTest, SplitsLinesAtEitherLineEnd) {
  const std::string longLine(200, 'x');
  const std::vector<LineCase> cases = {
      {"empty file", "", {}},
      {"CR LF is one line end", "a\r\nb", {"a", "b"}},
      {"LF ends a line", "a\nb", {"a", "b"}},
      {"CR alone ends a line", "ab\rcd\r", {"ab", "cd"}},
      {"CR, then CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"two LFs", "a\n\nb", {"a", "", "b"}},
      {"LF then CR are two line ends", "a\n\rb", {"a", "", "b"}},
      {"CR LF lines", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"LF lines", "ab\ncd\n", {"ab", "cd"}},
      {"mixed line ends", "a\nb\r\nc\rd\n", {"a", "b", "c", "d"}},
      {"last line without an end", "ab\r\ncd", {"ab", "cd"}},
      {"empty lines", "\r\n\r\r\nx\r\n", {"", "", "", "x"}},
      {"LF first", "\n\r\n", {"", ""}},
      {"Ctrl-Z inside a line", "ab\x1a" "cd\r\nef\r\n", {"ab"}},
      {"Ctrl-Z after a line end", "ab\r\n\x1a\r\nlost\r\n", {"ab"}},
      {"Ctrl-Z first", "\x1a" "ab\r\n", {}},
      {"Ctrl-Z between CR and LF", "ab\r\x1a\n", {"ab"}},
      {"Ctrl-Z after an LF", "ab\n\x1a" "cd\n", {"ab"}},
      {"line of 200 keeps 80", longLine + "\r\nnext\r\n", {std::string(80, 'x'), "next"}},
      {"line of 80 exactly", std::string(80, 'y') + "\r\n", {std::string(80, 'y')}},
      {"line of 81 keeps 80", std::string(81, 'v') + "\r\nw", {std::string(80, 'v'), "w"}},
      {"LF line of 81 keeps 80", std::string(81, 'u') + "\nw", {std::string(80, 'u'), "w"}},
      {"NUL and high bytes", std::string("a\0b\x82\xff", 5) + "\r\n", {std::string("a\0b\x82\xff", 5)}},
  };
  for (const LineCase& c : cases) {
    std::vector<std::size_t> readSizes = {kTextFileBufferSize};
    for (std::size_t size = 1; size <= c.bytes.size(); ++size) readSizes.push_back(size);
    for (std::size_t readSize : readSizes)
      for (Way way : {Way::kCopied, Way::kInPlace})
        EXPECT_EQ(LinesOf(c.bytes, readSize, way), c.lines)
            << c.what << ", reads of " << readSize << (way == Way::kCopied ? ", copied" : ", in place");
  }
}

// Full buffers: a CR LF whose CR is the last byte of the first read, a line that runs
// over three reads, and a Ctrl-Z that is the first byte of a read.
TEST(LineReaderTest, LinesAcrossFullBuffers) {
  std::string splitEnd = std::string(kTextFileBufferSize - 1, 'z') + "\r\nafter\r\n";
  std::string feedAtEdge = std::string(kTextFileBufferSize - 1, 'f') + "\n\nafter";
  std::string longLine = "12345" + std::string(3 * kTextFileBufferSize, 'w') + "\r\nshort\r\n";
  std::string endAtEdge = std::string(kTextFileBufferSize - 2, 'e') + "\r\n\x1a" + "lost\r\n";
  for (Way way : {Way::kCopied, Way::kInPlace}) {
    EXPECT_EQ(LinesOf(splitEnd, kTextFileBufferSize, way), (std::vector<std::string>{std::string(80, 'z'), "after"}));
    EXPECT_EQ(LinesOf(longLine, kTextFileBufferSize, way),
              (std::vector<std::string>{"12345" + std::string(75, 'w'), "short"}));
    EXPECT_EQ(LinesOf(endAtEdge, kTextFileBufferSize, way), (std::vector<std::string>{std::string(80, 'e')}));
    EXPECT_EQ(LinesOf(feedAtEdge, kTextFileBufferSize, way),
              (std::vector<std::string>{std::string(80, 'f'), "", "after"}));
  }
}

// Only the three bytes EF BB BF, only at the very start of the file, and only when asked;
// each case read one byte, two bytes and three bytes at a time (a FIFO may give the mark
// in as many reads) and in one read.
TEST(LineReaderTest, AByteOrderMarkAtTheStartIsPassedOver) {
  struct MarkCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a mark, then lines", "\xEF\xBB\xBF" "C:QMODEM.LOG\r\n02\r\n", {"C:QMODEM.LOG", "02"}},
      {"a mark alone", "\xEF\xBB\xBF", {}},
      {"a mark and Ctrl-Z", "\xEF\xBB\xBF\x1a", {}},
      {"a mark, then a Linux line end", "\xEF\xBB\xBF\nx\n", {"", "x"}},
      // What only begins like the mark keeps its bytes.
      {"two bytes of a mark", "\xEF\xBB" "x\r\n", {"\xEF\xBB" "x"}},
      {"one byte of a mark", "\xEF" "x\r\n", {"\xEF" "x"}},
      {"one byte of a mark, then a line end", "\xEF\r\nx", {"\xEF", "x"}},
      {"two bytes of a mark, then the end", "\xEF\xBB", {"\xEF\xBB"}},
      {"two bytes of a mark, then Ctrl-Z", "\xEF\xBB\x1a" "\xBF", {"\xEF\xBB"}},
      {"a lone first byte", "\xEF", {"\xEF"}},
      {"the mark's bytes in another order", "\xBB\xEF\xBF", {"\xBB\xEF\xBF"}},
      {"no mark", "x\r\n", {"x"}},
      {"a mark in the second line", "a\r\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}},
  };
  for (const MarkCase& c : cases) {
    for (std::size_t readSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, kTextFileBufferSize}) {
      TempDir dir;
      dir.WriteFile("zentik.cfg", c.bytes);
      ASSERT_TRUE(OpenTextFile(file, dir.FilePath("zentik.cfg")));
      file.readSize = readSize;
      SkipByteOrderMark(file);
      std::vector<std::string> lines;
      while (HasMoreData(file)) {
        ReadLineInto(file, lineBuffer);
        lines.emplace_back(lineBuffer.View());
      }
      CloseTextFile(file);
      EXPECT_EQ(lines, c.lines) << c.what << ", reads of " << readSize;
    }
  }
}

TEST(LineReaderTest, FilesThatCannotBeOpenedAreReportedToTheCaller) {
  TempDir dir;
  dir.MakeDirectory("folder");
  EXPECT_FALSE(OpenTextFile(file, dir.FilePath("missing.log")));
  EXPECT_FALSE(std::filesystem::exists(dir.FilePath("missing.log"))) << "opening created the file";
  EXPECT_FALSE(OpenTextFile(file, dir.FilePath("folder")));
  dir.WriteFile("a", "data\r\n");
  EXPECT_FALSE(OpenTextFile(file, dir.FilePath("a") + std::string(1, '\0') + "x"));
  EXPECT_FALSE(OpenTextFile(file, std::string(kPathCapacity + 1, 'n')));
  EXPECT_EQ(file.input.fd, -1);
}

TEST(LineReaderTest, ReadAndCloseFailuresEndTheRunNamingTheFile) {
  TempDir dir;
  dir.WriteFile("a.log", "data\r\n");
  ASSERT_TRUE(OpenTextFile(file, dir.FilePath("a.log")));
  // Swap in a descriptor that refuses reading: read() fails with EBADF.
  int writeOnly = open(dir.FilePath("a.log").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writeOnly, 0);
  close(file.input.fd);
  file.input.fd = writeOnly;
  ClearReport();
  RunOutcome readFailure = RunUntilStop([] { HasMoreData(file); });
  EXPECT_TRUE(readFailure.stopped);
  EXPECT_EQ(readFailure.status, kStatusSystemFailure);
  EXPECT_NE(Report().find("a.log"), std::string_view::npos) << Report();
  CloseTextFile(file);

  ASSERT_TRUE(OpenTextFile(file, dir.FilePath("a.log")));
  close(file.input.fd);  // the descriptor is gone: close() fails with EBADF
  RunOutcome closeFailure = RunUntilStop([] { CloseTextFile(file); });
  EXPECT_EQ(closeFailure.status, kStatusSystemFailure);
  EXPECT_EQ(file.input.fd, -1);
  ClearReport();
}

TEST(LineReaderTest, AClosedFileCanBeOpenedAgainFromItsStart) {
  TempDir dir;
  dir.WriteFile("a", "one\r\ntwo\r\n");
  ASSERT_TRUE(OpenTextFile(file, dir.FilePath("a")));
  ReadLineInto(file, lineBuffer);
  CloseTextFile(file);
  ASSERT_TRUE(OpenTextFile(file, dir.FilePath("a")));
  ReadLineInto(file, lineBuffer);
  EXPECT_EQ(lineBuffer.View(), "one");
  CloseTextFile(file);
}

}  // namespace

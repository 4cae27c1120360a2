// The line reader: line ends, Ctrl-Z, long lines, buffer boundaries and failures.
#include "text/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

TextFile file;  // a whole read buffer: kept out of the test's stack frame

// Every line of `bytes` as ReadLine gives them, reading while the file has more data,
// with reads of `readSize` bytes.
std::vector<std::string> LinesOf(const std::string& bytes, std::size_t readSize) {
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
    ReadLine(file, line);
    lines.emplace_back(line.View());
  }
  // Past the end of the data: an empty line, no error, still no data.
  line.Assign("stale");
  ReadLine(file, line);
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

TEST(LineReaderTest, SplitsLinesAsDosTextFilesAreWritten) {
  const std::string longLine(200, 'x');
  const std::vector<LineCase> cases = {
      {"empty file", "", {}},
      {"CR ends a line", "ab\rcd\r", {"ab", "cd"}},
      {"CR LF ends a line", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"last line without an end", "ab\r\ncd", {"ab", "cd"}},
      {"lone LF is a character", "a\nb\r\nc\n", {"a\nb", "c\n"}},
      {"LF first in a line", "\n\r\n", {"\n"}},
      {"only the LF right after CR goes", "a\r\n\nb\r\n", {"a", "\nb"}},
      {"empty lines", "\r\n\r\r\nx\r\n", {"", "", "", "x"}},
      {"two CRs then LF", "a\r\r\nb", {"a", "", "b"}},
      {"Ctrl-Z inside a line", "ab\x1a" "cd\r\nef\r\n", {"ab"}},
      {"Ctrl-Z after a line end", "ab\r\n\x1a\r\nlost\r\n", {"ab"}},
      {"Ctrl-Z first", "\x1a" "ab\r\n", {}},
      {"Ctrl-Z between CR and LF", "ab\r\x1a\n", {"ab"}},
      {"line of 200 keeps 80", longLine + "\r\nnext\r\n", {std::string(80, 'x'), "next"}},
      {"line of 80 exactly", std::string(80, 'y') + "\r\n", {std::string(80, 'y')}},
      {"NUL and high bytes", std::string("a\0b\x82\xff", 5) + "\r\n", {std::string("a\0b\x82\xff", 5)}},
  };
  for (std::size_t readSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, kTextFileBufferSize}) {
    for (const LineCase& c : cases) {
      EXPECT_EQ(LinesOf(c.bytes, readSize), c.lines) << c.what << ", reads of " << readSize;
    }
  }
}

TEST(LineReaderTest, CrLfSplitByABufferBoundaryIsOneLineEnd) {
  // With reads of 4 bytes the first buffer ends with the CR and the next begins with the LF.
  EXPECT_EQ(LinesOf("abc\r\ndef\r\n", 4), (std::vector<std::string>{"abc", "def"}));
  // The same over full buffers: the CR is the last byte of the first buffer.
  std::string bytes(kTextFileBufferSize - 1, 'z');
  bytes += "\r\nafter\r\n";
  std::vector<std::string> lines = LinesOf(bytes, kTextFileBufferSize);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(80, 'z'));
  EXPECT_EQ(lines[1], "after");
}

TEST(LineReaderTest, ALongLineAcrossManyBuffersIsSkippedToItsEnd) {
  std::string bytes = "12345" + std::string(3 * kTextFileBufferSize, 'w') + "\r\nshort\r\n";
  std::vector<std::string> lines = LinesOf(bytes, kTextFileBufferSize);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "12345" + std::string(75, 'w'));
  EXPECT_EQ(lines[1], "short");
}

TEST(LineReaderTest, FilesThatCannotBeOpenedAreReportedToTheCaller) {
  TempDir dir;
  dir.MakeDirectory("folder");
  EXPECT_FALSE(OpenTextFile(file, dir.FilePath("missing.log")));
  EXPECT_FALSE(std::filesystem::exists(dir.FilePath("missing.log"))) << "opening created the file";
  EXPECT_FALSE(OpenTextFile(file, dir.FilePath("folder")));
  dir.WriteFile("a", "data\r\n");
  EXPECT_FALSE(OpenTextFile(file, dir.FilePath("a") + std::string(1, '\0') + "x"));
  EXPECT_FALSE(OpenTextFile(file, std::string(kTextFileNameCapacity + 1, 'n')));
  EXPECT_EQ(file.fd, -1);
}

TEST(LineReaderTest, ReadAndCloseFailuresEndTheRunNamingTheFile) {
  TempDir dir;
  dir.WriteFile("a.log", "data\r\n");
  ASSERT_TRUE(OpenTextFile(file, dir.FilePath("a.log")));
  // Swap in a descriptor that refuses reading: read() fails with EBADF.
  int writeOnly = open(dir.FilePath("a.log").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writeOnly, 0);
  close(file.fd);
  file.fd = writeOnly;
  ClearSystemFailureReport();
  RunOutcome readFailure = RunUntilStop([] { HasMoreData(file); });
  EXPECT_TRUE(readFailure.stopped);
  EXPECT_EQ(readFailure.status, kStatusSystemFailure);
  EXPECT_NE(SystemFailureReport().find("a.log"), std::string_view::npos) << SystemFailureReport();
  CloseTextFile(file);

  ASSERT_TRUE(OpenTextFile(file, dir.FilePath("a.log")));
  close(file.fd);  // the descriptor is gone: close() fails with EBADF
  RunOutcome closeFailure = RunUntilStop([] { CloseTextFile(file); });
  EXPECT_EQ(closeFailure.status, kStatusSystemFailure);
  EXPECT_EQ(file.fd, -1);
  ClearSystemFailureReport();
}

TEST(LineReaderTest, AClosedFileCanBeOpenedAgainFromItsStart) {
  TempDir dir;
  dir.WriteFile("a", "one\r\ntwo\r\n");
  ASSERT_TRUE(OpenTextFile(file, dir.FilePath("a")));
  ReadLine(file, lineBuffer);
  CloseTextFile(file);
  ASSERT_TRUE(OpenTextFile(file, dir.FilePath("a")));
  ReadLine(file, lineBuffer);
  EXPECT_EQ(lineBuffer.View(), "one");
  CloseTextFile(file);
}

}  // namespace

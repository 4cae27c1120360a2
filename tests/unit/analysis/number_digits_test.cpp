#include "analysis/number_digits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

// The digits from column 39 on, the first 20, worked out the plain way.
std::string DigitsFromColumn39(const std::string& line) {
  std::string digits;
  for (std::size_t i = 38; i < line.size() && digits.size() < 20; ++i)
    if (line[i] >= '0' && line[i] <= '9') digits += line[i];
  return digits;
}

// The line in 80 readable bytes, the bytes past its end all "7": digits that must not
// be taken.
std::array<char, kNumberReach> Padded(const std::string& line) {
  std::array<char, kNumberReach> bytes;
  bytes.fill('7');
  line.copy(bytes.data(), line.size());
  return bytes;
}

// Both ways of keeping the number, which must agree with the plain one.
void ExpectDigits(const std::string& line, const std::string& expected) {
  std::array<char, kNumberReach> bytes = Padded(line);
  BoundedString<20> shuffled;
  BoundedString<20> oneByOne;
  KeepNumber(bytes.data(), line.size(), shuffled);
  KeepNumberOneByOne(bytes.data(), line.size(), oneByOne);
  EXPECT_EQ(std::string(shuffled.View()), expected) << "[" << line << "]";
  EXPECT_EQ(std::string(oneByOne.View()), expected) << "[" << line << "]";
}

TEST(NumberDigitsTest, DigitsFromColumn39OnlyWithinTheLine) {
  const std::string lead(38, '9');  // columns 1-38: never part of the number
  struct Case {
    std::string line;
    std::string number;
  } cases[] = {
      {"", ""},
      {lead, ""},
      {lead + "0", "0"},
      {lead + " (01) 23-45/67 89 ext. 1", "01234567891"},
      {lead + "1234567890 1234567890 12345", "12345678901234567890"},
      {lead + std::string(42, '5'), std::string(20, '5')},
      {lead + std::string(41, ' ') + "8", "8"},                      // column 80
      {lead + "/:" + "\x80\xff\xb0" + "9", "9"},                     // the neighbours of "0"-"9" and high bytes
      {lead + std::string(8, 'x') + "12" + std::string(6, 'x') + "3", "123"},  // digits across groups of 8
  };
  for (const Case& c : cases) ExpectDigits(c.line, c.number);
}

TEST(NumberDigitsTest, AgreesWithThePlainWayOnMadeUpLines) {
  const char alphabet[] = "0123456789 ()-/:a\xff";
  std::uint32_t state = 12345;
  for (int round = 0; round < 3000; ++round) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    std::size_t length = state % 81;
    std::string line;
    for (std::size_t i = 0; i < length; ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      line += alphabet[state % (sizeof alphabet - 1)];
    }
    ExpectDigits(line, DigitsFromColumn39(line));
  }
}

}  // namespace

// The options of the command line: taken out wherever they stand, and the first argument
// left for "/A".
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OptionsCase {
  std::vector<const char*> arguments;  // after the program's name
  bool csv, help, version;
  const char* firstArgument;  // nullptr: none left
};

TEST(OptionsTest, OptionsAnywhereAndTheFirstArgumentLeft) {
  const OptionsCase cases[] = {
      {{}, false, false, false, nullptr},
      {{"/A"}, false, false, false, "/A"},
      {{"--csv", "/A"}, true, false, false, "/A"},
      {{"/a", "--csv"}, true, false, false, "/a"},
      {{"x", "--csv", "/A"}, true, false, false, "x"},
      {{"--help", "--version", "--csv"}, true, true, true, nullptr},
      {{"--CSV", "-csv", "--csv=1"}, false, false, false, "--CSV"},  // only the exact spellings
      {{"--version", "/ALL"}, false, false, true, "/ALL"},
  };
  for (const OptionsCase& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("zentik")};
    for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    Options options = ReadOptions(static_cast<int>(argv.size()) - 1, argv.data());
    std::string what = std::to_string(c.arguments.size()) + " arguments";
    EXPECT_EQ(options.csv, c.csv) << what;
    EXPECT_EQ(options.help, c.help) << what;
    EXPECT_EQ(options.version, c.version) << what;
    EXPECT_EQ(options.firstArgument == nullptr, c.firstArgument == nullptr) << what;
    if (options.firstArgument != nullptr && c.firstArgument != nullptr) {
      EXPECT_EQ(std::string(options.firstArgument), c.firstArgument) << what;
    }
  }
}

}  // namespace

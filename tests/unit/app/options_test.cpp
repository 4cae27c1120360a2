// The options of the command line: taken out wherever they stand, and "/A" only as the
// first argument left.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OptionsCase {
  std::vector<const char*> arguments;  // after the program's name
  bool csv, help, version, analyseToday;
};

TEST(OptionsTest, OptionsAnywhereAndSlashAOnlyFirst) {
  const OptionsCase cases[] = {
      {{}, false, false, false, false},
      {{"/A"}, false, false, false, true},
      {{"--csv", "/A"}, true, false, false, true},
      {{"/a", "--csv"}, true, false, false, true},
      {{"x", "--csv", "/A"}, true, false, false, false},
      {{"--help", "--version", "--csv"}, true, true, true, false},
      {{"--CSV", "/A"}, false, false, false, false},  // only the exact spellings of the options
      {{"--version", "/ALL"}, false, false, true, false},
      {{"/A/"}, false, false, false, false},
      {{"/A "}, false, false, false, false},
      {{"A"}, false, false, false, false},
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
    EXPECT_EQ(options.analyseToday, c.analyseToday) << what;
  }
}

}  // namespace

// The options of the command line: taken out wherever they stand, "--" ending them, a
// mistyped one refused, and "/A" only as the first ordinary argument.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OptionsCase {
  std::vector<const char*> arguments;  // after the program's name
  bool csv, help, version, analyseToday;
  std::string error;  // the report's line, empty when the command line is right
};

const std::string kUnknownCvs = "zentik : option inconnue « --cvs » (zentik --help pour l'aide)";

TEST(OptionsTest, EachCommandLineAndWhatItAsks) {
  const OptionsCase cases[] = {
      {{}, false, false, false, false, ""},
      {{"/A"}, false, false, false, true, ""},
      {{"--csv", "/A"}, true, false, false, true, ""},
      {{"/a", "--csv"}, true, false, false, true, ""},
      {{"x", "--csv", "/A"}, true, false, false, false, ""},
      {{"--help", "--version", "--csv"}, true, true, true, false, ""},
      {{"--version", "/ALL"}, false, false, true, false, ""},
      {{"/A/"}, false, false, false, false, ""},
      {{"/A "}, false, false, false, false, ""},
      {{"A"}, false, false, false, false, ""},
      {{"-csv", "/A"}, false, false, false, false, ""},  // one dash: an ordinary argument
      {{""}, false, false, false, false, ""},            // an empty argument is the first one
      {{"", "/A"}, false, false, false, false, ""},
      // "--" ends the options; after it, "--csv" and "--cvs" are ordinary arguments.
      {{"--"}, false, false, false, false, ""},
      {{"--", "/A"}, false, false, false, true, ""},
      {{"--csv", "--"}, true, false, false, false, ""},
      {{"--", "--csv"}, false, false, false, false, ""},
      {{"--", "--cvs", "/A"}, false, false, false, false, ""},
      {{"/A", "--", "--"}, false, false, false, true, ""},
      // Mistyped options, wherever they stand; the first one is named.
      {{"--cvs"}, false, false, false, false, kUnknownCvs},
      {{"/A", "--cvs", "--csv"}, true, false, false, true, kUnknownCvs},
      {{"--cvs", "--hlep"}, false, false, false, false, kUnknownCvs},
      {{"--CSV"}, false, false, false, false, "zentik : option inconnue « --CSV » (zentik --help pour l'aide)"},
      {{"--csv=1"}, false, false, false, false, "zentik : option inconnue « --csv=1 » (zentik --help pour l'aide)"},
      {{"---"}, false, false, false, false, "zentik : option inconnue « --- » (zentik --help pour l'aide)"},
      // The name is text from outside: a control character shows as \xNN.
      {{"--\x1b[2J"}, false, false, false, false, "zentik : option inconnue « --\\x1b[2J » (zentik --help pour l'aide)"},
  };
  for (const OptionsCase& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("zentik")};
    std::string what;
    for (const char* argument : c.arguments) {
      argv.push_back(const_cast<char*>(argument));
      what += std::string("[") + argument + "] ";
    }
    argv.push_back(nullptr);
    Options options = ReadOptions(static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_EQ(options.csv, c.csv) << what;
    EXPECT_EQ(options.help, c.help) << what;
    EXPECT_EQ(options.version, c.version) << what;
    EXPECT_EQ(options.analyseToday, c.analyseToday) << what;
    EXPECT_EQ(options.error.View(), c.error) << what;
  }
}

}  // namespace

#include "app/options.h"

#include <string_view>

namespace {

// "zentik : option inconnue « --cvs » (zentik --help pour l'aide)", the argument shown as
// text from outside the program.
ReportLine UnknownOption(std::string_view argument) {
  ReportLine line("zentik : option inconnue « ");
  AppendOutsideText(line, argument);
  line.Append(" » (zentik --help pour l'aide)");
  return line;
}

}  // namespace

Options ReadOptions(int argc, char** argv) {
  Options options;
  bool optionsEnded = false;
  bool ordinarySeen = false;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view argument = argv[i];
    if (!optionsEnded && argument.starts_with("--")) {
      if (argument == "--")
        optionsEnded = true;
      else if (argument == "--csv")
        options.csv = true;
      else if (argument == "--help")
        options.help = true;
      else if (argument == "--version")
        options.version = true;
      else if (options.error.Empty())
        options.error = UnknownOption(argument);
    } else if (!ordinarySeen) {
      ordinarySeen = true;
      options.analyseToday = argument == "/A" || argument == "/a";
    }
  }
  return options;
}

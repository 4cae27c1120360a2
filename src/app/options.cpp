#include "app/options.h"

#include <string_view>

Options ReadOptions(int argc, char** argv) {
  Options options;
  bool firstLeftSeen = false;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--csv") {
      options.csv = true;
    } else if (argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (!firstLeftSeen) {
      firstLeftSeen = true;
      options.analyseToday = argument == "/A" || argument == "/a";
    }
  }
  return options;
}

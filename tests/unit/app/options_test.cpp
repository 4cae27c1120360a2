// The options of the command line: taken out wherever they stand, "--" ending them, a
// mistyped one refused, "/A" only as the first ordinary argument and a note of the others,
// the dates of --du and --au in both forms with every way of getting them wrong, the
// files, and the breakdowns and the page, one at a time.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ReadOptions on `arguments` as main would receive them, after the program's name.
Options Read(const std::vector<const char*>& arguments) {
  std::vector<char*> argv = {const_cast<char*>("zentik")};
  for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
  argv.push_back(nullptr);
  return ReadOptions(static_cast<int>(argv.size()) - 1, argv.data());
}

// The arguments, each in brackets, for failure messages.
std::string Shown(const std::vector<const char*>& arguments) {
  std::string shown;
  for (const char* argument : arguments) shown += std::string("[") + argument + "] ";
  return shown;
}

struct OptionsCase {
  std::vector<const char*> arguments;  // after the program's name
  bool csv, help, version, analyseToday;
  std::string error;  // the report's line, empty when the command line is right
};

const std::string kUnknownCvs = "option inconnue « --cvs » (zentik --help pour l'aide)";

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
      // One dash: -h and -V are --help and --version, a lone "-" is an ordinary argument,
      // and any other is a mistyped option.
      {{"-h"}, false, true, false, false, ""},
      {{"/A", "-V"}, false, false, true, true, ""},
      {{"-V", "-h"}, false, true, true, false, ""},
      {{"-"}, false, false, false, false, ""},
      {{"-", "/A"}, false, false, false, false, ""},
      {{"--", "-a", "/A"}, false, false, false, false, ""},
      {{"-a"}, false, false, false, false, "option inconnue « -a » (zentik --help pour l'aide)"},
      {{"/A", "-xyz"}, false, false, false, true, "option inconnue « -xyz » (zentik --help pour l'aide)"},
      {{"-csv", "/A"}, false, false, false, true, "option inconnue « -csv » (zentik --help pour l'aide)"},
      {{"-H"}, false, false, false, false, "option inconnue « -H » (zentik --help pour l'aide)"},
      {{"-hV"}, false, false, false, false, "option inconnue « -hV » (zentik --help pour l'aide)"},
      {{"-v"}, false, false, false, false, "option inconnue « -v » (zentik --help pour l'aide)"},
      {{"-1"}, false, false, false, false, "option inconnue « -1 » (zentik --help pour l'aide)"},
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
      {{"--CSV"}, false, false, false, false, "option inconnue « --CSV » (zentik --help pour l'aide)"},
      {{"--csv=1"}, false, false, false, false, "option inconnue « --csv=1 » (zentik --help pour l'aide)"},
      {{"---"}, false, false, false, false, "option inconnue « --- » (zentik --help pour l'aide)"},
      // The name is text from outside: a control character shows as \xNN.
      {{"--\x1b[2J"}, false, false, false, false, "option inconnue « --\\x1b[2J » (zentik --help pour l'aide)"},
  };
  for (const OptionsCase& c : cases) {
    const std::string what = Shown(c.arguments);
    Options options = Read(c.arguments);
    EXPECT_EQ(options.form == OutputForm::Csv, c.csv) << what;
    EXPECT_EQ(options.help, c.help) << what;
    EXPECT_EQ(options.version, c.version) << what;
    EXPECT_EQ(options.analyseToday, c.analyseToday) << what;
    EXPECT_EQ(options.error.View(), c.error) << what;
  }
}

// What a command line gives: each option alone, in either form, in any order, and
// every fault, the first one found named. A date is DD/MM/YY or DD/MM/YYYY, of a day
// that exists, from 1981 to 2080.
TEST(OptionsTest, TheDatesOfTheCommandLine) {
  const auto notADate = [](const std::string& option, const std::string& value) {
    return option + " « " + value + " » n'est pas une date JJ/MM/AA ou JJ/MM/AAAA de 1981 à 2080";
  };
  const auto noDate = [](const std::string& option) {
    return "l'option " + option + " attend une date JJ/MM/AA ou JJ/MM/AAAA";
  };
  const auto reversed = [](const std::string& start, const std::string& end) {
    return "la date de --du « " + start + " » est postérieure à celle de --au « " + end + " »";
  };
  struct Case {
    std::vector<const char*> arguments;
    const char* startDate;
    const char* endDate;
    bool analyseToday;
    std::string error;
  } cases[] = {
      {{"--du", "05/03/92"}, "05/03/92", "", false, ""},
      {{"--au", "20/04/92"}, "", "20/04/92", false, ""},
      {{"--du=05/03/92", "--au=20/04/92"}, "05/03/92", "20/04/92", false, ""},
      {{"--au", "20/04/92", "--csv", "--du", "05/03/92"}, "05/03/92", "20/04/92", false, ""},
      {{"x", "--du", "05/03/92"}, "05/03/92", "", false, ""},
      {{"--du", "05/03/92", "--au", "05/03/92"}, "05/03/92", "05/03/92", false, ""},  // one day
      {{"--du", "31/12/99"}, "31/12/99", "", false, ""},
      {{"--", "--du", "05/03/92"}, "", "", false, ""},  // after "--", an ordinary argument
      // Four digits, from 1981 to 2080, kept as written.
      {{"--au", "01/03/1992"}, "", "01/03/1992", false, ""},
      {{"--du=01/01/1981", "--au=31/12/2080"}, "01/01/1981", "31/12/2080", false, ""},
      {{"--du", "01/01/1980"}, "", "", false, notADate("--du", "01/01/1980")},
      {{"--au", "01/01/2081"}, "", "", false, notADate("--au", "01/01/2081")},
      {{"--du", "01/13/1992"}, "", "", false, notADate("--du", "01/13/1992")},
      {{"--du", "01/03/199"}, "", "", false, notADate("--du", "01/03/199")},
      {{"--du", "01/03/19922"}, "", "", false, notADate("--du", "01/03/19922")},
      {{"--du", "01/03/19a2"}, "", "", false, notADate("--du", "01/03/19a2")},
      // Days that the month has: 29 February in a leap year only (2000 is one, being a
      // multiple of 400), 31 in the long months only.
      {{"--du", "29/02/92"}, "29/02/92", "", false, ""},
      {{"--du", "29/02/2000"}, "29/02/2000", "", false, ""},
      {{"--du", "29/02/00"}, "29/02/00", "", false, ""},
      {{"--au", "31/12/2080"}, "", "31/12/2080", false, ""},
      {{"--au", "31/05/92"}, "", "31/05/92", false, ""},
      {{"--du", "31/02/92"}, "", "", false, notADate("--du", "31/02/92")},
      {{"--du", "30/02/92"}, "", "", false, notADate("--du", "30/02/92")},
      {{"--du", "29/02/93"}, "", "", false, notADate("--du", "29/02/93")},
      {{"--au", "29/02/1993"}, "", "", false, notADate("--au", "29/02/1993")},
      {{"--au", "31/04/92"}, "", "", false, notADate("--au", "31/04/92")},
      {{"--au", "31/06/2001"}, "", "", false, notADate("--au", "31/06/2001")},
      {{"--du", "00/01/92"}, "", "", false, notADate("--du", "00/01/92")},
      // A date that is no date of either form, the command line being stricter than
      // zentik.cfg.
      {{"--du", "1/3/92"}, "", "", false, notADate("--du", "1/3/92")},
      {{"--du", "01-03-92"}, "", "", false, notADate("--du", "01-03-92")},
      {{"--du", "0a/03/92"}, "", "", false, notADate("--du", "0a/03/92")},
      {{"--du", "01/03/9 "}, "", "", false, notADate("--du", "01/03/9 ")},
      {{"--du", "00/03/92"}, "", "", false, notADate("--du", "00/03/92")},
      {{"--du", "32/03/92"}, "", "", false, notADate("--du", "32/03/92")},
      {{"--au", "15/00/92"}, "", "", false, notADate("--au", "15/00/92")},
      {{"--au", "15/13/92"}, "", "", false, notADate("--au", "15/13/92")},
      // The next argument is the value, whatever it is; what follows is an ordinary argument.
      {{"--du", "--au", "01/03/92"}, "", "", false, notADate("--du", "--au")},
      {{"--du", "\x1b[2J"}, "", "", false, notADate("--du", "\\x1b[2J")},
      // A value missing, an option given twice.
      {{"--du"}, "", "", false, noDate("--du")},
      {{"--au="}, "", "", false, noDate("--au")},
      {{"--du", "01/03/92", "--du=02/03/92"}, "01/03/92", "", false, "l'option --du est donnée deux fois"},
      {{"--du", ""}, "", "", false, noDate("--du")},
      // Both dates, but out of order; "/A" beside either.
      {{"--du", "20/04/92", "--au", "05/03/92"}, "20/04/92", "05/03/92", false, reversed("20/04/92", "05/03/92")},
      {{"/A", "--du", "05/03/92"}, "05/03/92", "", true,
       "/A et --du ne vont pas ensemble : /A analyse la journée d'aujourd'hui seulement"},
      {{"--au=20/04/92", "/a"}, "", "20/04/92", true,
       "/A et --au ne vont pas ensemble : /A analyse la journée d'aujourd'hui seulement"},
      // The order: by the two-digit keys while both dates have two digits, so that a
      // period cannot run from 1996 into 2003; by the real dates once either has four, in
      // either place, the other's year then read by the century rule.
      {{"--du", "01/01/96", "--au", "30/06/03"}, "01/01/96", "30/06/03", false, reversed("01/01/96", "30/06/03")},
      {{"--du", "01/01/1996", "--au", "30/06/2003"}, "01/01/1996", "30/06/2003", false, ""},
      {{"--du", "01/01/1996", "--au", "30/06/03"}, "01/01/1996", "30/06/03", false, ""},
      {{"--du", "01/01/96", "--au", "30/06/2003"}, "01/01/96", "30/06/2003", false, ""},
      {{"--du", "01/01/00", "--au", "31/12/1999"}, "01/01/00", "31/12/1999", false,
       reversed("01/01/00", "31/12/1999")},
      {{"--du", "01/01/2000", "--au", "31/12/99"}, "01/01/2000", "31/12/99", false,
       reversed("01/01/2000", "31/12/99")},
      {{"--du", "31/12/1999", "--au", "31/12/1999"}, "31/12/1999", "31/12/1999", false, ""},
      {{"--du", "02/01/2001", "--au", "01/01/2001"}, "02/01/2001", "01/01/2001", false,
       reversed("02/01/2001", "01/01/2001")},
      // The first fault found is the one named.
      {{"--du", "99/99/99", "--cvs"}, "", "", false, notADate("--du", "99/99/99")},
      {{"--cvs", "--du"}, "", "", false, "option inconnue « --cvs » (zentik --help pour l'aide)"},
      {{"--dû", "01/03/92"}, "", "", false, "option inconnue « --dû » (zentik --help pour l'aide)"},
      {{"--duu=01/03/92"}, "", "", false, "option inconnue « --duu=01/03/92 » (zentik --help pour l'aide)"},
  };
  for (const Case& c : cases) {
    const std::string what = Shown(c.arguments);
    Options options = Read(c.arguments);
    EXPECT_EQ(options.startDate.text.View(), c.startDate) << what;
    EXPECT_EQ(options.endDate.text.View(), c.endDate) << what;
    EXPECT_EQ(options.analyseToday, c.analyseToday) << what;
    EXPECT_EQ(options.error.View(), c.error) << what;
  }
}

// The outputs of the table of outputs, one a run: each alone, with the dates and "/A";
// --csv alone the list of calls, beside a table its form; any two outputs at once, or
// --csv beside one that takes no CSV, are refused by one rule whose message names both
// options in the order given. The same option twice is one answer. A mistyped option
// or a date fault is found first.
TEST(OptionsTest, OneOutputAtATime) {
  const auto two = [](const std::string& first, const std::string& second) {
    return first + " et " + second + " ne vont pas ensemble : une seule sortie à la fois";
  };
  constexpr OutputKind kScreen = OutputKind::Screen;
  constexpr OutputKind kList = OutputKind::CallList;
  constexpr OutputKind kMonths = OutputKind::MonthTable;
  constexpr OutputKind kYears = OutputKind::YearTable;
  constexpr OutputKind kNumbers = OutputKind::NumberTable;
  constexpr OutputKind kPage = OutputKind::HtmlPage;
  struct Case {
    std::vector<const char*> arguments;
    OutputKind output;
    bool csv, analyseToday;
    std::string error;
  } cases[] = {
      {{}, kScreen, false, false, ""},
      {{"--csv"}, kList, true, false, ""},
      {{"--csv", "--csv"}, kList, true, false, ""},
      {{"--par-mois"}, kMonths, false, false, ""},
      {{"--par-an"}, kYears, false, false, ""},
      {{"--par-numero"}, kNumbers, false, false, ""},
      {{"--html"}, kPage, false, false, ""},
      {{"/A", "--csv", "--par-mois"}, kMonths, true, true, ""},
      {{"--par-numero", "--csv"}, kNumbers, true, false, ""},
      {{"--csv", "--par-an", "--au", "31/12/2000"}, kYears, true, false, ""},
      {{"--du", "01/03/92", "--par-numero", "--au=31/03/92"}, kNumbers, false, false, ""},
      {{"--par-mois", "--par-mois"}, kMonths, false, false, ""},  // the same answer twice
      {{"/A", "--par-an", "--par-an"}, kYears, false, true, ""},
      {{"/A", "--html"}, kPage, false, true, ""},
      {{"--html", "--du=01/03/92", "--au", "31/03/92"}, kPage, false, false, ""},
      {{"--html", "--html"}, kPage, false, false, ""},
      // Every pair of outputs, each order, both named as given.
      {{"--par-mois", "--par-numero"}, kScreen, false, false, two("--par-mois", "--par-numero")},
      {{"--par-numero", "--par-mois"}, kScreen, false, false, two("--par-numero", "--par-mois")},
      {{"--par-an", "--par-mois"}, kScreen, false, false, two("--par-an", "--par-mois")},
      {{"--par-mois", "--csv", "--par-an"}, kScreen, true, false, two("--par-mois", "--par-an")},
      {{"--par-numero", "--par-an"}, kScreen, false, false, two("--par-numero", "--par-an")},
      {{"--html", "--csv"}, kScreen, true, false, two("--html", "--csv")},
      {{"--csv", "--html"}, kScreen, true, false, two("--csv", "--html")},
      {{"--par-mois", "--html"}, kScreen, false, false, two("--par-mois", "--html")},
      {{"--html", "--par-numero"}, kScreen, false, false, two("--html", "--par-numero")},
      {{"--par-an", "--html"}, kScreen, false, false, two("--par-an", "--html")},
      {{"--help", "--html", "--par-mois"}, kScreen, false, false, two("--html", "--par-mois")},
      // Of three, the first two that differ; --csv only where the others agree.
      {{"--html", "--par-numero", "--par-mois"}, kScreen, false, false, two("--html", "--par-numero")},
      {{"--par-mois", "--html", "--csv"}, kScreen, true, false, two("--par-mois", "--html")},
      {{"--html", "--csv", "--par-an"}, kScreen, true, false, two("--html", "--par-an")},
      {{"--par-numero", "--csv", "--par-mois"}, kScreen, true, false, two("--par-numero", "--par-mois")},
      // A date fault or a mistyped option first.
      {{"--par-numero", "/a", "--du", "01/03/92", "--csv"}, kNumbers, true, true,
       "/A et --du ne vont pas ensemble : /A analyse la journée d'aujourd'hui seulement"},
      {{"--html", "/A", "--du", "01/03/92"}, kPage, false, true,
       "/A et --du ne vont pas ensemble : /A analyse la journée d'aujourd'hui seulement"},
      {{"--html", "--csv", "--htlm"}, kScreen, true, false, "option inconnue « --htlm » (zentik --help pour l'aide)"},
      {{"--par-numero", "--par-moi", "--par-mois"}, kScreen, false, false,
       "option inconnue « --par-moi » (zentik --help pour l'aide)"},
      {{"--html=1"}, kScreen, false, false, "option inconnue « --html=1 » (zentik --help pour l'aide)"},
      {{"--HTML"}, kScreen, false, false, "option inconnue « --HTML » (zentik --help pour l'aide)"},
      {{"--par-mois=1"}, kScreen, false, false, "option inconnue « --par-mois=1 » (zentik --help pour l'aide)"},
      {{"--par-numéro"}, kScreen, false, false, "option inconnue « --par-numéro » (zentik --help pour l'aide)"},
      {{"--par-an=1"}, kScreen, false, false, "option inconnue « --par-an=1 » (zentik --help pour l'aide)"},
      {{"--par-annee"}, kScreen, false, false, "option inconnue « --par-annee » (zentik --help pour l'aide)"},
      // After "--", ordinary arguments.
      {{"--par-mois", "--", "--par-numero"}, kMonths, false, false, ""},
      {{"--", "--par-mois", "/A"}, kScreen, false, false, ""},
      {{"--csv", "--", "--html"}, kList, true, false, ""},
  };
  for (const Case& c : cases) {
    const std::string what = Shown(c.arguments);
    Options options = Read(c.arguments);
    EXPECT_EQ(options.error.View(), c.error) << what;
    if (!c.error.empty()) continue;
    EXPECT_EQ(static_cast<int>(options.output), static_cast<int>(c.output)) << what;
    EXPECT_EQ(options.form == OutputForm::Csv, c.csv) << what;
    EXPECT_EQ(options.analyseToday, c.analyseToday) << what;
  }
}

// Every two outputs of the table at once: refused, whatever else the line holds, by the
// one message naming both in the order given.
TEST(OptionsTest, EveryPairOfOutputsIsRefusedWithBothNames) {
  for (const OutputRow& first : kOutputTable) {
    for (const OutputRow& second : kOutputTable) {
      if (first.option.empty() || second.option.empty() || &first == &second) continue;
      const bool csvForm = (first.option == "--csv" && second.takesCsv) || (second.option == "--csv" && first.takesCsv);
      const std::string a(first.option);
      const std::string b(second.option);
      // An output that takes a value is given one.
      const std::string argumentA = first.value.empty() ? a : a + "=jean@example.org";
      const std::string argumentB = second.value.empty() ? b : b + "=jean@example.org";
      const Options options = Read({argumentA.c_str(), "--du", "01/03/92", argumentB.c_str()});
      const std::string what = a + " " + b;
      if (csvForm) {
        EXPECT_TRUE(options.error.Empty()) << what << ": " << options.error.View();
        EXPECT_EQ(options.form, OutputForm::Csv) << what;
      } else {
        EXPECT_EQ(options.error.View(), a + " et " + b + " ne vont pas ensemble : une seule sortie à la fois") << what;
      }
    }
  }
}

// --courriel ADRESSE: the mail, alone like the page, to a plain address (local@domain,
// or a local user's name), given as the next argument or after "="; anything from which a
// header could be made, or another address added, is refused, the option and its value
// named.
TEST(OptionsTest, TheMailsAddress) {
  const auto refused = [](const std::string& value) {
    return "--courriel « " + value +
           " » n'est pas une adresse simple (nom@domaine, ou le nom d'un utilisateur de la machine) : ni blanc, ni "
           "virgule, ni « < », « > », guillemet, parenthèse, « : », « ; », ni caractère de commande ou hors ASCII";
  };
  struct Case {
    std::vector<const char*> arguments;
    std::string address;  // empty: refused
    std::string error;
  } cases[] = {
      {{"--courriel", "jean@example.org"}, "jean@example.org", ""},
      {{"--courriel=jean.dupont+zentik@mail.example.org"}, "jean.dupont+zentik@mail.example.org", ""},
      {{"--du", "01/03/92", "--courriel", "jean"}, "jean", ""},
      {{"--courriel", "jean dupont@example.org"}, "", refused("jean dupont@example.org")},
      {{"--courriel", "jean@example.org\r\nBcc: b@c"}, "", refused("jean@example.org\\x0d\\x0aBcc: b@c")},
      {{"--courriel", "a@b,c@d"}, "", refused("a@b,c@d")},
      {{"--courriel", "Jean <jean@example.org>"}, "", refused("Jean <jean@example.org>")},
      {{"--courriel", "\"jean\"@example.org"}, "", refused("\"jean\"@example.org")},
      {{"--courriel", "amis: a@b;"}, "", refused("amis: a@b;")},
      {{"--courriel", "jérôme@example.org"}, "", refused("jérôme@example.org")},
      {{"--courriel", "jean@"}, "", refused("jean@")},
      {{"--courriel", "@example.org"}, "", refused("@example.org")},
      {{"--courriel", "a@b@c"}, "", refused("a@b@c")},
      {{"--courriel"}, "", "l'option --courriel attend une adresse de courriel"},
      {{"--courriel="}, "", "l'option --courriel attend une adresse de courriel"},
      {{"--courriel", "a@b", "--courriel", "c@d"}, "", "l'option --courriel est donnée deux fois"},
      {{"--courriel", "a@b", "--csv"}, "", "--courriel et --csv ne vont pas ensemble : une seule sortie à la fois"},
      {{"--html", "--courriel=a@b"}, "", "--html et --courriel ne vont pas ensemble : une seule sortie à la fois"},
  };
  for (const Case& c : cases) {
    const std::string what = Shown(c.arguments);
    const Options options = Read(c.arguments);
    EXPECT_EQ(options.error.View(), c.error) << what;
    if (c.address.empty()) continue;
    EXPECT_EQ(options.output, OutputKind::Mail) << what;
    EXPECT_EQ(options.mailAddress.View(), c.address) << what;
  }
}

// --config, --log and --noms: a Linux path of any length the system takes, as the next
// argument or after "=", taken as it is; every way of getting them wrong.
TEST(OptionsTest, TheFilesOfTheCommandLine) {
  const std::string longest(kPathCapacity, 'p');
  const std::string tooLong = longest + "p";
  struct Case {
    std::vector<const char*> arguments;
    std::string configPath;
    std::string logPath;
    std::string error;
    std::string namesPath = "";
  } cases[] = {
      {{"--config", "/etc/zentik/zentik.cfg"}, "/etc/zentik/zentik.cfg", "", ""},
      {{"--config=qmodem/zentik.cfg"}, "qmodem/zentik.cfg", "", ""},
      {{"--log", "QMODEM.LOG", "--csv"}, "", "QMODEM.LOG", ""},
      {{"--log=/var/log/modem/qmodem log.txt"}, "", "/var/log/modem/qmodem log.txt", ""},
      {{"--log", "a=b", "--config", "--x"}, "--x", "a=b", ""},  // the next argument, whatever it is
      {{"--log=/a=b"}, "", "/a=b", ""},                          // the first "=" only
      {{"/A", "--config", "c.cfg", "--log", "l.log"}, "c.cfg", "l.log", ""},
      {{"--log", longest.c_str()}, "", longest, ""},
      {{"--", "--log", "x"}, "", "", ""},
      // Faults.
      {{"--config"}, "", "", "l'option --config attend un nom de fichier"},
      {{"--log="}, "", "", "l'option --log attend un nom de fichier"},
      {{"--log", ""}, "", "", "l'option --log attend un nom de fichier"},
      {{"--log", "a", "--log=b"}, "", "a", "l'option --log est donnée deux fois"},
      {{"--config=a", "--config", "a"}, "a", "", "l'option --config est donnée deux fois"},
      {{"--log", tooLong.c_str()}, "", "", "--log « " + tooLong + " » : File name too long"},
      {{"--logs=x"}, "", "", "option inconnue « --logs=x » (zentik --help pour l'aide)"},
      {{"--conf", "x"}, "", "", "option inconnue « --conf » (zentik --help pour l'aide)"},
      // The file of names, beside the other two.
      {{"--noms", "repertoire.noms"}, "", "", "", "repertoire.noms"},
      {{"--config=c.cfg", "--noms=/home/q/noms", "--log", "l.log"}, "c.cfg", "l.log", "", "/home/q/noms"},
      {{"--noms"}, "", "", "l'option --noms attend un nom de fichier"},
      {{"--noms="}, "", "", "l'option --noms attend un nom de fichier"},
      {{"--noms", "a", "--noms", "a"}, "", "", "l'option --noms est donnée deux fois", "a"},
      {{"--noms", tooLong.c_str()}, "", "", "--noms « " + tooLong + " » : File name too long"},
      {{"--nom", "x"}, "", "", "option inconnue « --nom » (zentik --help pour l'aide)"},
      {{"--", "--noms", "x"}, "", "", ""},
  };
  for (const Case& c : cases) {
    const std::string what = Shown(c.arguments).substr(0, 80);
    Options options = Read(c.arguments);
    EXPECT_EQ(options.configPath.View(), c.configPath) << what;
    EXPECT_EQ(options.logPath.View(), c.logPath) << what;
    EXPECT_EQ(options.namesPath.View(), c.namesPath) << what;
    EXPECT_EQ(options.error.View(), c.error) << what;
  }
}

// The ordinary arguments but a first "/A" change nothing, and one note names them all,
// in their order, as outside text; a command line without them has no note.
TEST(OptionsTest, IgnoredArgumentsAreNoted) {
  const auto ignored = [](const std::string& shown) {
    return "argument ignoré : " + shown + " (seul /A compte, en premier argument)";
  };
  struct Case {
    std::vector<const char*> arguments;
    bool analyseToday;
    std::string note;
  } cases[] = {
      {{}, false, ""},
      {{"/A"}, true, ""},
      {{"/a", "--csv"}, true, ""},
      {{"A"}, false, ignored("« A »")},
      {{"/A", "b"}, true, ignored("« b »")},
      {{"A", "b", "--csv"}, false, ignored("« A », « b »")},
      {{"x", "/A"}, false, ignored("« x », « /A »")},  // "/A" counts only first
      {{"/A", "/A"}, true, ignored("« /A »")},
      {{"--", "--csv"}, false, ignored("« --csv »")},
      {{"-"}, false, ignored("« - »")},
      {{""}, false, ignored("«  »")},
      {{"\x1b[2J"}, false, ignored("« \\x1b[2J »")},
      {{"x", "--cvs"}, false, ignored("« x »")},
  };
  for (const Case& c : cases) {
    const std::string what = Shown(c.arguments);
    Options options = Read(c.arguments);
    EXPECT_EQ(options.analyseToday, c.analyseToday) << what;
    EXPECT_EQ(options.ignored.View(), c.note) << what;
  }
}

}  // namespace

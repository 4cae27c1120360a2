// The command line read in one pass, argument by argument; the first fault found is the
// one reported. What concerns both dates or "/A" with them, and the outputs together,
// is checked once all is read.
#include "app/options.h"

#include <cerrno>
#include <string_view>


namespace {

// The options that take a value: --du the first day, --au the last, --config the
// configuration file, --log the log, --noms the file of names.
enum class ValueOption { Start, End, Config, Log, Names };

constexpr ValueOption kValueOptions[] = {ValueOption::Start, ValueOption::End, ValueOption::Config, ValueOption::Log,
                                         ValueOption::Names};
constexpr ValueOption kDateOptions[] = {ValueOption::Start, ValueOption::End};

std::string_view NameOf(ValueOption option) {
  switch (option) {
    case ValueOption::Start:
      return "--du";
    case ValueOption::End:
      return "--au";
    case ValueOption::Config:
      return "--config";
    case ValueOption::Log:
      return "--log";
    case ValueOption::Names:
      break;
  }
  return "--noms";
}

bool IsDateOption(ValueOption option) { return option == ValueOption::Start || option == ValueOption::End; }

PeriodDay& DateOf(Options& options, ValueOption option) {
  return option == ValueOption::Start ? options.startDate : options.endDate;
}

BoundedString<kPathCapacity>& PathOf(Options& options, ValueOption option) {
  if (option == ValueOption::Config) return options.configPath;
  return option == ValueOption::Log ? options.logPath : options.namesPath;
}

// ---- The report's line of each fault ----

ReportLine Begun(std::string_view start) { return ReportLine(start); }

ReportLine UnknownOption(std::string_view argument) {
  ReportLine line = Begun("option inconnue « ");
  AppendOutsideText(line, argument);
  line.Append(" » (zentik --help pour l'aide)");
  return line;
}

ReportLine RepeatedOption(std::string_view name) {
  ReportLine line = Begun("l'option ");
  line.Append(name);
  line.Append(" est donnée deux fois");
  return line;
}

ReportLine MissingDate(std::string_view name) {
  ReportLine line = Begun("l'option ");
  line.Append(name);
  line.Append(" attend une date JJ/MM/AA ou JJ/MM/AAAA");
  return line;
}

ReportLine MissingAddress(std::string_view name) {
  ReportLine line = Begun("l'option ");
  line.Append(name);
  line.Append(" attend une adresse de courriel");
  return line;
}

ReportLine MissingPath(std::string_view name) {
  ReportLine line = Begun("l'option ");
  line.Append(name);
  line.Append(" attend un nom de fichier");
  return line;
}

// A path the system would refuse for its length: "--log « ... » : File name too long".
ReportLine PathTooLong(std::string_view name, std::string_view value) {
  ReportLine line = Begun(name);
  line.Append(" « ");
  AppendOutsideText(line, value);
  line.Append(" » : ");
  AppendReason(line, ENAMETOOLONG);
  return line;
}

ReportLine NotADate(std::string_view name, std::string_view value) {
  ReportLine line = Begun(name);
  line.Append(" « ");
  AppendOutsideText(line, value);
  line.Append(" » n'est pas une date JJ/MM/AA ou JJ/MM/AAAA de 1981 à 2080");
  return line;
}

ReportLine TodayBesideADate(std::string_view name) {
  ReportLine line = Begun("/A et ");
  line.Append(name);
  line.Append(" ne vont pas ensemble : /A analyse la journée d'aujourd'hui seulement");
  return line;
}

ReportLine StartAfterEnd(std::string_view start, std::string_view end) {
  ReportLine line = Begun("la date de --du « ");
  line.Append(start);
  line.Append(" » est postérieure à celle de --au « ");
  line.Append(end);
  line.Append(" »");
  return line;
}

ReportLine TwoOutputs(std::string_view first, std::string_view second) {
  ReportLine line = Begun(first);
  line.Append(" et ");
  line.Append(second);
  line.Append(" ne vont pas ensemble : une seule sortie à la fois");
  return line;
}

// Adds `argument` to the note of the ignored arguments: "argument ignoré : « A » (seul
// /A compte, en premier argument)", each one after the other.
void NoteIgnored(Options& options, std::string_view argument) {
  constexpr std::string_view kEnd = " (seul /A compte, en premier argument)";
  ReportLine& note = options.ignored;
  if (note.Empty()) {
    note.Append("argument ignoré : « ");
  } else {
    note.Truncate(note.Length() - kEnd.size());
    note.Append(", « ");
  }
  AppendOutsideText(note, argument);
  note.Append(" »");
  note.Append(kEnd);
}

// Keeps `fault` as the command line's error, unless one was found before it.
void Fail(Options& options, const ReportLine& fault) {
  if (options.error.Empty()) options.error = fault;
}

// ---- Dates ----

// A date as the command line must give it, stricter than zentik.cfg: DD/MM/YY or
// DD/MM/YYYY exactly, "/" as characters 3 and 6, plain digits in each field, a year of
// the century rule's (1981 to 2080), a month from 01 to 12 and a day that the month has
// (31/02/92 is none).
bool IsCommandLineDate(std::string_view text) {
  if ((text.size() != 8 && text.size() != 10) || text[2] != '/' || text[5] != '/') return false;
  const PeriodDay date = PeriodDayOf(text);
  if (date.realKey.Empty() || date.year < kFirstCenturyYear || date.year > kLastCenturyYear) return false;
  return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

// The date option `option` with its value; `hasValue` false when the command line ended
// first.
void TakeDate(Options& options, ValueOption option, bool hasValue, std::string_view value) {
  PeriodDay& date = DateOf(options, option);
  if (!date.text.Empty())
    Fail(options, RepeatedOption(NameOf(option)));
  else if (!hasValue || value.empty())
    Fail(options, MissingDate(NameOf(option)));
  else if (!IsCommandLineDate(value))
    Fail(options, NotADate(NameOf(option), value));
  else
    date = PeriodDayOf(value);
}

// The path option `option` with its value, a Linux path taken as it is.
void TakePath(Options& options, ValueOption option, bool hasValue, std::string_view value) {
  BoundedString<kPathCapacity>& path = PathOf(options, option);
  if (!path.Empty())
    Fail(options, RepeatedOption(NameOf(option)));
  else if (!hasValue || value.empty())
    Fail(options, MissingPath(NameOf(option)));
  else if (value.size() > path.Capacity())
    Fail(options, PathTooLong(NameOf(option), value));
  else
    path.Assign(value);
}

void TakeValue(Options& options, ValueOption option, bool hasValue, std::string_view value) {
  if (IsDateOption(option))
    TakeDate(options, option, hasValue, value);
  else
    TakePath(options, option, hasValue, value);
}

// True when `argument` is an option that takes a value, as "--du" or "--du=...", and
// which in `option`.
bool IsValueOption(std::string_view argument, ValueOption& option) {
  for (ValueOption candidate : kValueOptions) {
    const std::string_view name = NameOf(candidate);
    if (argument.substr(0, name.size()) == name && (argument.size() == name.size() || argument[name.size()] == '=')) {
      option = candidate;
      return true;
    }
  }
  return false;
}

// An argument that is no option: one that begins with no "-", and a lone "-".
bool IsOrdinary(std::string_view argument) { return !argument.starts_with('-') || argument == "-"; }

// The checks that concern the whole command line: "/A" asks for today alone, so a date
// option beside it is a second answer; and --du may not come after --au.
void CheckDates(Options& options) {
  for (ValueOption option : kDateOptions)
    if (options.analyseToday && !DateOf(options, option).text.Empty()) Fail(options, TodayBesideADate(NameOf(option)));
  const bool realDates = options.startDate.fourDigitYear || options.endDate.fourDigitYear;
  if (!options.startDate.text.Empty() && !options.endDate.text.Empty() &&
      !InOrder(options.startDate, options.endDate, realDates))
    Fail(options, StartAfterEnd(options.startDate.text.View(), options.endDate.text.View()));
}

// ---- Outputs ----

// The outputs the command line asks for, in their order: the first one other than
// --csv, the first that differs from it (a third changes nothing: the fault is named
// already), and --csv, which is the list of calls alone and a table's form beside one.
struct AskedOutputs {
  const OutputRow* first = nullptr;
  const OutputRow* second = nullptr;
  bool csv = false;
  bool csvBeforeFirst = false;
};

// The row of the table of outputs whose option `argument` is, as "--html", or, for one
// that takes a value, "--courriel" or "--courriel=..."; nullptr for none.
const OutputRow* OutputOption(std::string_view argument) {
  for (const OutputRow& row : kOutputTable) {
    if (row.option.empty() || !argument.starts_with(row.option)) continue;
    if (argument.size() == row.option.size()) return &row;
    if (!row.value.empty() && argument[row.option.size()] == '=') return &row;
  }
  return nullptr;
}

// ---- The mail's address ----

// A character of a plain address: a letter, a digit, or one of the few signs an address
// may hold beside them. A blank, a control character or a line end, a comma, "<", ">",
// quotes, parentheses, ":" and ";" (with which a header could be made or addresses added)
// and every character outside ASCII are none.
bool IsAddressCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view(".-_+=!#$%&'*/?^`{|}~").find(c) != std::string_view::npos;
}

// A plain address, local@domain, or a local user's name: its characters plain, one "@" at
// most, with something before and after it.
bool IsPlainAddress(std::string_view text) {
  if (text.empty() || text.size() > kMailAddressCapacity) return false;
  std::size_t ats = 0;
  for (char c : text) {
    if (c == '@')
      ++ats;
    else if (!IsAddressCharacter(c))
      return false;
  }
  return ats == 0 || (ats == 1 && !text.starts_with('@') && !text.ends_with('@'));
}

ReportLine NotAnAddress(std::string_view option, std::string_view value) {
  ReportLine line = Begun(option);
  line.Append(" « ");
  AppendOutsideText(line, value);
  line.Append(" » n'est pas une adresse simple (nom@domaine, ou le nom d'un utilisateur de la machine) : ni blanc, "
              "ni virgule, ni « < », « > », guillemet, parenthèse, « : », « ; », ni caractère de commande ou hors ASCII");
  return line;
}

// The value of an output's option: the mail's address, refused when it is no plain one.
void TakeOutputValue(Options& options, const OutputRow& row, bool hasValue, std::string_view value) {
  if (!options.mailAddress.Empty())
    Fail(options, RepeatedOption(row.option));
  else if (!hasValue || value.empty())
    Fail(options, MissingAddress(row.option));
  else if (!IsPlainAddress(value))
    Fail(options, NotAnAddress(row.option, value));
  else
    options.mailAddress.Assign(value);
}

void Ask(AskedOutputs& asked, const OutputRow& row) {
  if (row.option == kCsvOption) {
    asked.csvBeforeFirst |= !asked.csv && asked.first == nullptr;
    asked.csv = true;
  } else if (asked.first == nullptr) {
    asked.first = &row;
  } else if (asked.second == nullptr && asked.first != &row) {
    asked.second = &row;
  }
}

// One output a run: two asked at once are named both, in their order; --csv goes only
// beside an output that takes it as its form.
void ChooseOutput(Options& options, const AskedOutputs& asked) {
  if (asked.second != nullptr) return Fail(options, TwoOutputs(asked.first->option, asked.second->option));
  if (asked.first != nullptr && asked.csv && !asked.first->takesCsv) {
    const std::string_view other = asked.first->option;
    return Fail(options, asked.csvBeforeFirst ? TwoOutputs(kCsvOption, other) : TwoOutputs(other, kCsvOption));
  }
  if (asked.first != nullptr)
    options.output = asked.first->kind;
  else if (asked.csv)
    options.output = OutputKind::CallList;
  options.form = asked.csv ? OutputForm::Csv : OutputForm::Text;
}

}  // namespace

Options ReadOptions(int argc, char** argv) {
  Options options;
  AskedOutputs asked;
  bool optionsEnded = false;
  bool ordinarySeen = false;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view argument = argv[i];
    if (optionsEnded || IsOrdinary(argument)) {
      const bool today = !ordinarySeen && (argument == "/A" || argument == "/a");
      if (!ordinarySeen) options.analyseToday = today;
      if (!today) NoteIgnored(options, argument);
      ordinarySeen = true;
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (const OutputRow* output = OutputOption(argument)) {
      Ask(asked, *output);
      if (!output->value.empty()) {
        const std::size_t equals = argument.find('=');
        if (equals != std::string_view::npos) {
          TakeOutputValue(options, *output, true, argument.substr(equals + 1));
        } else {
          const bool hasValue = i + 1 < argc && argv[i + 1] != nullptr;
          TakeOutputValue(options, *output, hasValue, hasValue ? std::string_view(argv[++i]) : std::string_view());
        }
      }
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version" || argument == "-V") {
      options.version = true;
    } else if (ValueOption option; IsValueOption(argument, option)) {
      const std::size_t equals = argument.find('=');
      if (equals != std::string_view::npos) {
        TakeValue(options, option, true, argument.substr(equals + 1));
      } else {
        const bool hasValue = i + 1 < argc && argv[i + 1] != nullptr;
        TakeValue(options, option, hasValue, hasValue ? std::string_view(argv[++i]) : std::string_view());
      }
    } else {
      Fail(options, UnknownOption(argument));
    }
  }
  CheckDates(options);
  ChooseOutput(options, asked);
  return options;
}

// The options of the command line, as Linux users expect them: the outputs of the table
// of outputs (--csv, --par-mois, --par-an, --par-numero, --html, --courriel ADRESSE),
// --help (-h), --version (-V), --du, --au, --config, --log and --noms in any position,
// the value of an option that takes one as the next argument or after "=" (--du
// 01/03/92, --du=01/03/92, --log=/var/log/qmodem.log); "--" ends the options, so that
// every argument after it is an ordinary one; any other argument that begins with "--",
// or with "-" and anything after it, is a mistyped option. A lone "-" is an ordinary
// argument. Of the ordinary arguments, the first one counts as the "/A" switch when it
// is written exactly "/A" or "/a"; the rest are ignored. A wrong command line (a
// mistyped option, an option without its value or given twice, a date that is no
// DD/MM/YY or DD/MM/YYYY date or no day that exists, a --du date after the --au date,
// "/A" beside a date option, two outputs at once, a mail address that is not plain, a
// path longer than the system takes) stops the run before anything is read or drawn.
// May touch: nothing; reads the system's words for a path too long (AppendReason).
#pragma once

#include "calendar/period.h"
#include "outputs/output_table.h"
#include "run/report.h"
#include "system/c_path.h"
#include "text/bounded_string.h"

struct Options {
  // The output its option asks for (kOutputTable), in the form --csv gives it; Screen
  // when no option asks for one, so that the terminal decides.
  OutputKind output = OutputKind::Screen;
  OutputForm form = OutputForm::Text;
  // --courriel: where the mail goes, a plain address (local@domain) or a local user's
  // name, which no header can be made of; empty: not given.
  BoundedString<kMailAddressCapacity> mailAddress;
  bool help = false;          // the usage on standard output
  bool version = false;       // the version on standard output
  bool analyseToday = false;  // "/A": today's calls only
  PeriodDay startDate;  // --du: the first day analysed, DD/MM/YY or DD/MM/YYYY; empty text: not given
  PeriodDay endDate;    // --au: the last day analysed; empty text: not given
  BoundedString<kPathCapacity> configPath;  // --config: the configuration file; empty: not given
  BoundedString<kPathCapacity> logPath;     // --log: the log, a Linux path; empty: not given
  BoundedString<kPathCapacity> namesPath;   // --noms: the file of names; empty: not given
  // Not empty: the command line is wrong, and this is the report's line that says why
  // (the run ends with kStatusCommandLine before anything is read or drawn).
  ReportLine error;
  // Not empty: the report's note of the ordinary arguments that are ignored (all but a
  // first "/A"); the run is the same without them.
  ReportLine ignored;
};

// Reads main's arguments (argv[0] is the program's name).
Options ReadOptions(int argc, char** argv);

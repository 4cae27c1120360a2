// The table of outputs: one row for each thing a run can write, the option that asks for
// it, what the scan keeps of each call for it, and what may stand beside it; and the
// output of a run, chosen once from the table by the options and the terminal and handed
// down as a value, so that nothing asks the options again. A new output is a row here,
// its writer's file beside its peers, and the call of that writer (chosen_output.cpp).
// May touch: nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "text/bounded_string.h"

enum class OutputKind : std::uint8_t {
  Screen,       // the framed screen, on a terminal (drawn, or as text where the cursor cannot be placed)
  TextResult,   // the same screen as text, standard output being no terminal
  CallList,     // every call priced, as CSV
  MonthTable,   // the bill month by month
  YearTable,    // the bill year by year
  NumberTable,  // the bill number by number
  HtmlPage,     // the bill as one page
  Mail,         // the bill as one mail message: the text result and the tables, and the page
};

enum class OutputForm : std::uint8_t { Text, Csv };  // the tables' form

// What the scan keeps of every call for an output, beside the bill's totals.
struct KeptOfCalls {
  bool list = false;       // each call's row, written as it comes
  bool months = false;     // the sums month by month (the years are added from them)
  bool numbers = false;    // the sums number by number
  bool pageCalls = false;  // the first calls, as a page lists them
};

// Whether an output draws the screen (the title screen, the configuration and the
// results), and where.
enum class ScreenOfOutput : std::uint8_t {
  None,   // no screen
  Shown,  // the screen shown by the console on standard output, and the prompt waited at
  Kept,   // drawn in the console's model only, for the output to write its rows
};

struct OutputRow {
  OutputKind kind;
  std::string_view option;  // the option that asks for it; empty: the terminal decides
  std::string_view value;   // the name of the option's value in the usage; empty: it takes none
  KeptOfCalls kept;
  ScreenOfOutput screen;
  bool showsBill;  // it shows the bill's totals, with VAT
  // --csv beside it writes it as CSV. An output that takes no CSV stands beside no other
  // output; --csv alone is the list of calls.
  bool takesCsv;
};

inline constexpr KeptOfCalls kKeptForThePage = {.months = true, .numbers = true, .pageCalls = true};

inline constexpr OutputRow kOutputTable[] = {
    {OutputKind::Screen, "", "", {}, ScreenOfOutput::Shown, true, false},
    {OutputKind::TextResult, "", "", {}, ScreenOfOutput::Shown, true, false},
    {OutputKind::CallList, "--csv", "", {.list = true}, ScreenOfOutput::None, false, false},
    {OutputKind::MonthTable, "--par-mois", "", {.months = true}, ScreenOfOutput::None, true, true},
    {OutputKind::YearTable, "--par-an", "", {.months = true}, ScreenOfOutput::None, true, true},
    {OutputKind::NumberTable, "--par-numero", "", {.numbers = true}, ScreenOfOutput::None, true, true},
    {OutputKind::HtmlPage, "--html", "", kKeptForThePage, ScreenOfOutput::None, true, false},
    {OutputKind::Mail, "--courriel", "ADRESSE", kKeptForThePage, ScreenOfOutput::Kept, true, false},
};

// The row of `kind`.
constexpr const OutputRow& RowOf(OutputKind kind) {
  for (const OutputRow& row : kOutputTable)
    if (row.kind == kind) return row;
  return kOutputTable[0];
}

// The option of --csv, which is both the list of calls and the form of a table.
constexpr std::string_view kCsvOption = "--csv";

// The most bytes of a mail address.
constexpr std::size_t kMailAddressCapacity = 254;

struct OutputChoice {
  OutputKind kind = OutputKind::Screen;
  OutputForm form = OutputForm::Text;
  BoundedString<kMailAddressCapacity> mailAddress;  // the mail's: where it goes
  // The screen's and the text result's: where the console shows it, and its colours.
  ScreenWay screenWay = ScreenWay::Terminal;
  ConsoleColors colors = ConsoleColors::Shown;
};

// True for the two outputs the console shows: the screen and the text result.
constexpr bool ShownByConsole(OutputKind kind) { return RowOf(kind).screen == ScreenOfOutput::Shown; }

// True for the outputs that draw the screen, shown or kept.
constexpr bool DrawsTheScreen(OutputKind kind) { return RowOf(kind).screen != ScreenOfOutput::None; }

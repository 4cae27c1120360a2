// The output of a run, chosen once by the driver from the command line and the terminal,
// and handed down as a value: nothing asks the options again.
// May touch: nothing.
#pragma once

#include <cstdint>

#include "console/console.h"

enum class OutputKind : std::uint8_t {
  Screen,       // the framed screen, on a terminal (drawn, or as text where the cursor cannot be placed)
  TextResult,   // the same screen as text, standard output being no terminal
  CallList,     // --csv: every call priced
  MonthTable,   // --par-mois: the bill month by month
  YearTable,    // --par-an: the bill year by year
  NumberTable,  // --par-numero: the bill number by number
  HtmlPage,     // --html: the bill as one page
};

enum class OutputForm : std::uint8_t { Text, Csv };  // the tables' form

struct OutputChoice {
  OutputKind kind = OutputKind::Screen;
  OutputForm form = OutputForm::Text;
  // The screen's and the text result's: where the console shows it, and its colours.
  ScreenWay screenWay = ScreenWay::Terminal;
  ConsoleColors colors = ConsoleColors::Shown;
};

// True for the two outputs the console shows: the screen and the text result.
constexpr bool ShownByConsole(OutputKind kind) { return kind == OutputKind::Screen || kind == OutputKind::TextResult; }

// The results summary. Texts are built in place and written at the positions of the
// screen layout; the figures of the bill come from bill/totals.h, its sentence from
// bill/bill_sentence.h.
#include "outputs/results_display.h"

#include <string_view>

#include "bill/bill_sentence.h"
#include "bill/totals.h"
#include "config/settings.h"
#include "console/console.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace {

constexpr std::uint8_t kResultsColor = 15;  // white
constexpr std::uint8_t kBillColor = 12;     // light red

constexpr auto kLinesReadLabel = Cp437("Nombre de lignes lues: ");
constexpr auto kTimeOnLineLabel = Cp437("Durée totale on line: ");
constexpr auto kCallsLabel = Cp437("Nombre de COMMUNICATIONS: ");
constexpr auto kNormalCallsLabel = Cp437("      dont    \"normales\": ");
constexpr auto kDoubleCallsLabel = Cp437("          \"double durée\": ");
constexpr auto kZonalLabel = Cp437("UNITES zonales: ");
constexpr auto kInterzonalALabel = Cp437("Interzonales A: ");
constexpr auto kInterzonalBLabel = Cp437("Interzonales B: ");

constexpr std::size_t kCountWidth = 5;

// Moves to (column, row), writes the label and the number right-aligned in `width`
// columns, and ends the row.
void WriteCountRow(std::uint8_t column, std::uint8_t row, std::string_view label, std::int64_t value,
                   std::size_t width) {
  MoveCursor(column, row);
  WriteText(label);
  WriteLine(FormatInteger(value, width).View());
}

void WriteBill() {
  MoveCursor(18, 22);
  SetTextColor(kBillColor);
  WriteLine(BillSentenceOf(totals).View());
}

}  // namespace

void ShowResults() {
  SetTextColor(kResultsColor);
  WriteCountRow(5, 16, kLinesReadLabel, totals.linesRead, 0);
  MoveCursor(45, 16);
  WriteText(kTimeOnLineLabel);
  WriteLine(DurationText(totals.totalSeconds).View());

  WriteCountRow(6, 18, kCallsLabel, ChargedCalls(totals), kCountWidth);
  WriteCountRow(6, 19, kNormalCallsLabel, totals.normalCalls, kCountWidth);
  WriteCountRow(6, 20, kDoubleCallsLabel, totals.doubleDurationCalls, kCountWidth);
  WriteCountRow(51, 18, kZonalLabel, totals.zonalUnits, kCountWidth);
  WriteCountRow(51, 19, kInterzonalALabel, totals.interzonalAUnits, kCountWidth);
  WriteCountRow(51, 20, kInterzonalBLabel, totals.interzonalBUnits, kCountWidth);

  WriteBill();
  RestoreNormalColors();
}

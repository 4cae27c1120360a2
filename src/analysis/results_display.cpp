// The results summary. Texts are built in place and written at the positions of the
// screen layout; the figures of the bill (the charged calls, the amount with VAT) come
// from totals.h.
#include "analysis/results_display.h"

#include <string_view>

#include "analysis/totals.h"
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
constexpr std::size_t kHourWidth = 4;

// Moves to (column, row), writes the label and the number right-aligned in `width`
// columns, and ends the row.
void WriteCountRow(std::uint8_t column, std::uint8_t row, std::string_view label, std::int64_t value,
                   std::size_t width) {
  MoveCursor(column, row);
  WriteText(label);
  WriteLine(FormatInteger(value, width).View());
}

// `value` (0 to 59, or more for the hours) with at least two digits.
NumberText TwoDigits(std::int64_t value) {
  NumberText digits = FormatInteger(value, 2);
  if (digits.At(1) == ' ') digits.chars[0] = '0';
  return digits;
}

void WriteBill() {
  MoveCursor(18, 22);
  SetTextColor(kBillColor);
  std::int32_t amount = AmountWithVat(totals.totalCost);
  WriteText("Note ZRK: ");
  WriteText(FormatInteger(totals.totalCost, 0).View());
  WriteText(" frs (");
  WriteText(FormatInteger(amount, 0).View());
  WriteText(" frs TVA ");
  WriteText(VatText(settings.vatRate).View());
  WriteLine("% comprise)");
}

}  // namespace

BoundedString<16> DurationText(std::int32_t totalSeconds) {
  std::int32_t hours = totalSeconds / 3600;
  std::int32_t minutes = (totalSeconds - 3600 * hours) / 60;
  std::int32_t seconds = totalSeconds - 3600 * hours - 60 * minutes;

  BoundedString<16> text(FormatInteger(hours, kHourWidth).View());
  if (hours < 10) text.chars[kHourWidth - 2] = '0';
  text.Append(':');
  text.Append(TwoDigits(minutes).View());
  text.Append(':');
  text.Append(TwoDigits(seconds).View());
  return text;
}

BoundedString<16> VatText(double vatRate) {
  NumberText rate = FormatFixed(vatRate, 2, 2);
  if (rate.At(3) == '.') {
    rate.chars[2] = ',';
    if (rate.At(5) == '0') {
      rate.Delete(5, 1);
      if (rate.At(4) == '0') rate.Delete(3, 2);
    }
  }
  // A rate too large to show in 16 characters keeps its first 16.
  return BoundedString<16>(rate.View());
}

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

// A charged call goes into the row of its month by an index worked out from its date.
#include "bill/month_sums.h"

#include <algorithm>

#include "run/report.h"
#include "run/run_end.h"
#include "text/cp437.h"

namespace {

constexpr auto kMonthOutsideReport = Cp437("mois d'une communication hors des années 1981 à 2080");

// The row of `result`'s month. The charging's dates are all within 1981 to 2080, months
// 1 to 12; anything else would be outside the table, and ends the run rather than being
// written past it.
std::size_t MonthIndexOf(const ChargeResult& result) {
  const std::int32_t index = (result.year - kFirstSumsYear) * 12 + (result.month - 1);
  if (index < 0 || index >= static_cast<std::int32_t>(kMonthCapacity) || result.month < 1 || result.month > 12)
    StopOnLimitExceeded(kMonthOutsideReport);
  return static_cast<std::size_t>(index);
}

// The row of a day of the period, when its text is a day of the table's years.
bool MonthIndexOfDay(const PeriodDay& day, std::size_t& index) {
  const bool real = !day.realKey.Empty() && day.month >= 1 && day.month <= 12 && day.day >= 1 &&
                    day.day <= DaysInMonth(day.year, day.month) && day.year >= kFirstSumsYear &&
                    day.year < kFirstSumsYear + static_cast<std::int16_t>(kMonthCapacity / 12);
  if (real) index = static_cast<std::size_t>((day.year - kFirstSumsYear) * 12 + (day.month - 1));
  return real;
}

// The note of a period whose days give no months to show: the rows are the calls'.
void NoteNoPeriodMonths(const PeriodDay& first, const PeriodDay& last, bool bothReal) {
  ReportLine note("la période du ");
  AppendCp437(note, first.text.View());
  note.Append(" au ");
  AppendCp437(note, last.text.View());
  note.Append(bothReal ? " ne va pas de l'avant en vraies dates (les années à deux chiffres passent le siècle)"
                       : " n'a pas deux jours qui existent");
  note.Append(" : les tableaux montrent les mois de la première communication à la dernière");
  AddReportLine(note);
}

}  // namespace

void StartMonthSums(MonthSums& sums, const PeriodDay& first, const PeriodDay& last) {
  sums.months.fill(Totals{});
  sums.anyMonth = false;
  sums.firstMonth = 0;
  sums.lastMonth = 0;
  std::size_t from = 0;
  std::size_t to = 0;
  const bool bothReal = MonthIndexOfDay(first, from) && MonthIndexOfDay(last, to);
  if (!bothReal || from > to) return NoteNoPeriodMonths(first, last, bothReal);
  sums.anyMonth = true;
  sums.firstMonth = from;
  sums.lastMonth = to;
}



void AddToMonthSums(MonthSums& sums, const ChargeResult& result) {
  const std::size_t index = MonthIndexOf(result);
  AddChargedCall(sums.months[index], result);
  sums.firstMonth = sums.anyMonth ? std::min(sums.firstMonth, index) : index;
  sums.lastMonth = sums.anyMonth ? std::max(sums.lastMonth, index) : index;
  sums.anyMonth = true;
}

std::size_t YearRowCount(const MonthSums& sums) {
  return sums.anyMonth ? sums.lastMonth / 12 - sums.firstMonth / 12 + 1 : 0;
}

std::int16_t YearRowYear(const MonthSums& sums, std::size_t row) {
  return static_cast<std::int16_t>(kFirstSumsYear + static_cast<std::int16_t>(sums.firstMonth / 12 + row));
}

Totals YearRowFigures(const MonthSums& sums, std::size_t row) {
  Totals year;
  const std::size_t january = (sums.firstMonth / 12 + row) * 12;
  for (std::size_t month = january; month < january + 12; ++month) AddTotals(year, sums.months[month]);
  return year;
}

std::size_t MonthRowCount(const MonthSums& sums) {
  return sums.anyMonth ? sums.lastMonth - sums.firstMonth + 1 : 0;
}

const Totals& MonthRowFigures(const MonthSums& sums, std::size_t row) { return sums.months[sums.firstMonth + row]; }

std::int16_t MonthRowYear(const MonthSums& sums, std::size_t row) {
  return static_cast<std::int16_t>(kFirstSumsYear + static_cast<std::int16_t>((sums.firstMonth + row) / 12));
}

std::uint8_t MonthRowMonth(const MonthSums& sums, std::size_t row) {
  return static_cast<std::uint8_t>((sums.firstMonth + row) % 12 + 1);
}

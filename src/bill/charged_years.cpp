// The years outside the Easter table, named in runs of consecutive years.
#include "bill/charged_years.h"

#include "calendar/calendar.h"
#include "run/report.h"
#include "text/number_format.h"

ChargedYears chargedYears;

namespace {

bool OutsideTheTable(int year) {
  for (const EasterEntry& entry : EasterTable)
    if (entry.year == year) return false;
  return true;
}

// The range test comes first: AppendYears also asks about 1980 and 2081, which would index outside
// the 100 flags.
bool Marked(int year) { return year >= 1981 && year <= 2080 && chargedYears.seen[year - 1981] && OutsideTheTable(year); }

// "1985, 2000 à 2003": each run of consecutive years as its first and last.
void AppendYears(ReportLine& line) {
  bool first = true;
  for (int year = 1981; year <= 2080; ++year) {
    // Only a run's first year passes: with 2000 to 2003 marked, 2001 is skipped because 2000 is
    // marked.
    if (!Marked(year) || Marked(year - 1)) continue;
    int last = year;
    while (Marked(last + 1)) ++last;
    if (!first) line.Append(", ");
    line.Append(FormatInteger(year, 0).View());
    if (last > year) {
      // A run of two reads as a plain list, "1985, 1986"; "à" needs at least three years.
      line.Append(last == year + 1 ? ", " : " à ");
      line.Append(FormatInteger(last, 0).View());
    }
    first = false;
  }
}

}  // namespace

void StartChargedYears() { chargedYears = ChargedYears{}; }

void EndChargedYears() {
  bool any = false;
  // Years the table holds are not Marked, so a log dated wholly within it adds no note.
  for (int year = 1981; year <= 2080; ++year) any |= Marked(year);
  if (!any) return;
  // Naming these two as the range relies on the table being in year order.
  const EasterEntry& first = EasterTable.front();
  const EasterEntry& last = EasterTable.back();
  ReportLine note("des communications sont de ");
  AppendYears(note);
  note.Append(" : la table des dates de Pâques va de ");
  note.Append(FormatInteger(first.year, 0).View());
  note.Append(" à ");
  note.Append(FormatInteger(last.year, 0).View());
  note.Append(", et les autres années prennent les jours fériés de Pâques de ");
  note.Append(FormatInteger(last.year, 0).View());
  note.Append(" (lundi de Pâques, Ascension, lundi de Pentecôte)");
  AddReportLine(note);
}

// The page of the bill, section after section: the head with its styles, the bill and the
// day the page was made, the configuration, the figures, then the months, the numbers
// and the calls (or the word that the period holds none), each table with its legend,
// and the notes. Texts of the program are written as they stand (UTF-8 without markup
// characters); every text that comes from a file goes through AppendHtmlText. The bill
// sentence is the screen's; every other figure is written as French readers write it:
// a decimal comma, dates JJ/MM/AAAA.
#include "outputs/html_page.h"

#include <string_view>

#include "bill/bill_sentence.h"
#include "bill/totals.h"
#include "config/log_path.h"
#include "config/settings.h"
#include "outputs/call_fields.h"
#include "run/report.h"
#include "system/clock.h"
#include "text/file_text.h"
#include "text/number_format.h"

namespace {

// Light colours on white that print as well as they show, one font for all, its figures
// of one width so that they align; the bars are blocks whose width is their share of the
// dearest row; names and words wrap, so that the tables fit a narrow window and an A4
// page; the tables break across A4 pages by rows.
constexpr std::string_view kHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"fr\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"generator\" content=\"zentik\">\n";

constexpr std::string_view kStyle =
    "<style>\n"
    "body { font-family: sans-serif; font-variant-numeric: tabular-nums; margin: 1.5em auto; max-width: 60em;"
    " padding: 0 1em; color: #222; }\n"
    "h1 { font-size: 1.4em; border-bottom: 2px solid #a33; padding-bottom: .3em; }\n"
    "h2 { font-size: 1.1em; color: #a33; margin-top: 1.6em; }\n"
    "p.bill { font-size: 1.2em; font-weight: bold; }\n"
    "p.made, p.note, p.legend { color: #555; }\n"
    "p.legend { font-size: .85em; }\n"
    "dl { display: grid; grid-template-columns: max-content auto; gap: .2em 1em; }\n"
    "dt { color: #555; }\n"
    "dd { margin: 0; overflow-wrap: anywhere; }\n"
    "table { border-collapse: collapse; font-size: .9em; }\n"
    "th, td { padding: .15em .35em; border-bottom: 1px solid #ddd; text-align: right; white-space: nowrap; }\n"
    "th { white-space: normal; }\n"
    "th:first-child, td:first-child { text-align: left; }\n"
    "td.text, th.text { text-align: left; white-space: normal; }\n"
    "td.number { text-align: left; }\n"
    "table.calls { font-size: .8em; }\n"
    "table.calls th, table.calls td { padding: .15em .25em; }\n"
    "td.name { text-align: left; white-space: normal; overflow-wrap: break-word; min-width: 5em; }\n"
    "abbr { text-decoration: none; }\n"
    "tr.total td { font-weight: bold; border-top: 2px solid #888; }\n"
    "td.bar { width: 8em; text-align: left; }\n"
    "td.bar span { display: inline-block; height: .8em; background: #a33; }\n"
    "ul.notes { color: #555; }\n"
    "@media print {\n"
    "  @page { size: A4; margin: 15mm; }\n"
    "  body { max-width: none; margin: 0; padding: 0; font-size: 10pt; }\n"
    "  h2 { break-after: avoid; }\n"
    "  tr { break-inside: avoid; }\n"
    "  td.bar span { -webkit-print-color-adjust: exact; print-color-adjust: exact; }\n"
    "}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";

constexpr std::string_view kEnd = "</body>\n</html>\n";

// The columns of the units, explained where they are named.
constexpr std::string_view kUnitColumns =
    "<th><abbr title=\"unités zonales\">Zon.</abbr></th><th><abbr title=\"unités interzonales A\">Int.A</abbr></th>"
    "<th><abbr title=\"unités interzonales B\">Int.B</abbr></th>";
constexpr std::string_view kLegend =
    "<p class=\"legend\">Comm. : communications ; Zon. : unités zonales (votre zone) ; Int.A : unités "
    "interzonales A (les zones contiguës) ; Int.B : unités interzonales B (les autres zones) ; HT : hors taxes ; "
    "TTC : TVA comprise.</p>\n";

// ---- Pieces: a line of the page is put together in place, then handed to the writer
// whole, with its line feed ----

using PageLine = BoundedString<4096>;
// A line that may hold a path of any length the system takes, each byte escaped.
using LongPageLine = BoundedString<6 * kPathCapacity + 256>;

// Program text, as it stands.
template <std::size_t N>
void Text(BoundedString<N>& line, std::string_view text) {
  line.Append(text);
}

// Text from a file (code page 437), escaped for HTML.
template <std::size_t N>
void FileText(BoundedString<N>& line, std::string_view bytes) {
  AppendHtmlText(line, bytes);
}

void Number(PageLine& line, std::int64_t value) { line.Append(FormatInteger(value, 0).View()); }

// A decimal figure with two decimals, as French readers write it: 0,73.
template <std::size_t N>
void Decimal(BoundedString<N>& line, double value) {
  const auto figure = FormatFixed(value, 0, 2);
  for (char c : figure.View()) line.Append(c == '.' ? ',' : c);
}

// The time on line as the screen shows it, without the blanks before the hours.
void Duration(PageLine& line, std::int32_t seconds) {
  const BoundedString<16> text = DurationText(seconds);
  std::string_view view = text.View();
  view.remove_prefix(view.find_first_not_of(' '));
  line.Append(view);
}

// "<td>value</td>" for a figure.
void NumberCell(PageLine& line, std::int64_t value) {
  Text(line, "<td>");
  Number(line, value);
  Text(line, "</td>");
}

// The line, ended, to the writer; `line` is emptied for the next one.
template <std::size_t N>
void Emit(Writer& out, BoundedString<N>& line) {
  PutLine(out, line.View());
  line.Clear();
}

// A date as the page writes every date: 01/03/1992.
void Date(PageLine& line, int day, int month, std::int64_t year) {
  AppendTwoDigits(line, day);
  Text(line, "/");
  AppendTwoDigits(line, month);
  Text(line, "/");
  Number(line, year);
}

// A day of the period, its year by the century rule; as written when a field of it is
// not plain digits.
void PeriodDate(PageLine& line, const PeriodDay& day) {
  if (day.day == 0)
    FileText(line, day.text.View());
  else
    Date(line, day.day, day.month, day.year);
}

// A line that names the period: `before`, "du 01/03/1992 au 31/05/1992", `after`.
void PeriodLine(Writer& out, std::string_view before, std::string_view after) {
  PageLine line(before);
  Text(line, "du ");
  PeriodDate(line, settings.startDate);
  Text(line, " au ");
  PeriodDate(line, settings.endDate);
  Text(line, after);
  Emit(out, line);
}

// ---- Sections ----

void Title(Writer& out) { PeriodLine(out, "<title>Note ZRK ", "</title>"); }

// The bill in one line, as the screen's row 22 says it, and the day the page was made
// (none when the clock cannot be read).
void Bill(Writer& out) {
  PeriodLine(out, "<h1>Note ZRK ", "</h1>");
  PageLine bill("<p class=\"bill\">");
  Text(bill, BillSentenceOf(totals).View());
  Text(bill, "</p>");
  Emit(out, bill);
  LocalTime today;
  if (!Today(today)) return;
  PageLine made("<p class=\"made\">Page établie le ");
  Date(made, today.day, today.month, today.year);
  Text(made, ".</p>");
  Emit(out, made);
}

// One entry of the configuration: its label as on the screen, then its value.
template <std::size_t N>
void Entry(BoundedString<N>& line, std::string_view label) {
  Text(line, "<dt>");
  Text(line, label);
  Text(line, "</dt><dd>");
}

// An entry whose value is a text from a file.
void FileEntry(Writer& out, std::string_view label, std::string_view value) {
  LongPageLine line;
  Entry(line, label);
  FileText(line, value);
  Text(line, "</dd>");
  Emit(out, line);
}

// An entry whose value is a day of the period.
void DateEntry(Writer& out, std::string_view label, const PeriodDay& day) {
  PageLine line;
  Entry(line, label);
  PeriodDate(line, day);
  Text(line, "</dd>");
  Emit(out, line);
}

void Configuration(Writer& out) {
  Put(out, "<h2>Configuration</h2>\n<dl>\n");
  PageLine line;
  Entry(line, "Dernière modification du fichier ZENTIK.CFG");
  Text(line, "le ");
  FileText(line, settings.cfgDateText.View());
  Text(line, " à ");
  FileText(line, settings.cfgTimeText.View());
  Text(line, "</dd>");
  Emit(out, line);
  FileEntry(out, "Fichier \u201Clog\u201D", ShownLogPath(kPathCapacity).text.View());
  Entry(line, "Format de la date dans le \u201CLOG\u201D");
  Text(line, settings.usDateFormat ? "MM/JJ/AA" : "JJ/MM/AA");
  Text(line, "</dd>");
  Emit(out, line);
  DateEntry(out, "Date de début", settings.startDate);
  DateEntry(out, "Date de fin", settings.endDate);
  FileEntry(out, "Votre préfixe", settings.prefix.View());
  Entry(line, "Unité");
  Decimal(line, settings.unitPrice);
  Text(line, " frs HT</dd>");
  Emit(out, line);
  Entry(line, "Tva");
  Decimal(line, settings.vatRate);
  Text(line, " %</dd>");
  Emit(out, line);
  Entry(line, "Zones contiguës");
  for (const BoundedString<3>& entry : zoneTable.entries) {
    if (entry.Empty()) break;
    if (&entry != &zoneTable.entries[0]) Text(line, " ");
    FileText(line, entry.View());
  }
  Text(line, "</dd>");
  Emit(out, line);
  Put(out, "</dl>\n");
}

// One row of the figures: its label as on the screen, its value.
void FigureRow(Writer& out, std::string_view label, std::int64_t value) {
  PageLine line("<tr><td>");
  Text(line, label);
  Text(line, "</td>");
  NumberCell(line, value);
  Text(line, "</tr>");
  Emit(out, line);
}

void Figures(Writer& out) {
  Put(out, "<h2>Analyse</h2>\n<table class=\"figures\">\n");
  FigureRow(out, "Nombre de lignes lues", totals.linesRead);
  PageLine line("<tr><td>Durée totale on line</td><td>");
  Duration(line, totals.totalSeconds);
  Text(line, "</td></tr>");
  Emit(out, line);
  FigureRow(out, "Nombre de communications", ChargedCalls(totals));
  FigureRow(out, "dont \u201Cnormales\u201D", totals.normalCalls);
  FigureRow(out, "dont \u201Cdouble durée\u201D", totals.doubleDurationCalls);
  FigureRow(out, "Unités zonales", totals.zonalUnits);
  FigureRow(out, "Unités interzonales A", totals.interzonalAUnits);
  FigureRow(out, "Unités interzonales B", totals.interzonalBUnits);
  FigureRow(out, "Note ZRK hors taxes (frs)", totals.totalCost);
  FigureRow(out, "Note ZRK TVA comprise (frs)", AmountWithVat(totals.totalCost));
  Put(out, "</table>\n");
}

// ---- The tables of the months and the numbers ----

void TableHead(Writer& out, std::string_view title, std::string_view firstColumns) {
  PageLine line("<h2>");
  Text(line, title);
  Text(line, "</h2>");
  Emit(out, line);
  Put(out, "<table>\n");
  Text(line, "<tr>");
  Text(line, firstColumns);
  Text(line, "<th><abbr title=\"communications\">Comm.</abbr></th><th>Durée</th>");
  Text(line, kUnitColumns);
  Text(line, "<th>Coût HT</th><th>TTC</th><th></th></tr>");
  Emit(out, line);
}

// The figures of a row after its label, and its bar: the share of `dearest`, a row that
// costs anything at least a sliver.
void RowFigures(PageLine& line, const Totals& figures, std::int32_t dearest) {
  NumberCell(line, ChargedCalls(figures));
  Text(line, "<td>");
  Duration(line, figures.totalSeconds);
  Text(line, "</td>");
  NumberCell(line, figures.zonalUnits);
  NumberCell(line, figures.interzonalAUnits);
  NumberCell(line, figures.interzonalBUnits);
  NumberCell(line, figures.totalCost);
  NumberCell(line, AmountWithVat(figures.totalCost));
  Text(line, "<td class=\"bar\">");
  if (figures.totalCost > 0 && dearest > 0) {
    std::int64_t tenths = static_cast<std::int64_t>(figures.totalCost) * 1000 / dearest;
    if (tenths == 0) tenths = 1;
    Text(line, "<span style=\"width:");
    Number(line, tenths / 10);
    Text(line, ".");
    Number(line, tenths % 10);
    Text(line, "%\"></span>");
  }
  Text(line, "</td></tr>");
}

// The totals row: "Total" in the first column, empty cells for the others before the
// figures.
void TotalsRow(Writer& out, std::size_t emptyCells) {
  PageLine line("<tr class=\"total\"><td>Total</td>");
  for (std::size_t cell = 0; cell < emptyCells; ++cell) Text(line, "<td></td>");
  RowFigures(line, totals, 0);
  Emit(out, line);
}

void Months(Writer& out, const MonthSums& months) {
  std::int32_t dearest = 0;
  for (std::size_t row = 0; row < MonthRowCount(months); ++row)
    if (MonthRowFigures(months, row).totalCost > dearest) dearest = MonthRowFigures(months, row).totalCost;
  TableHead(out, "Par mois", "<th>Mois</th>");
  for (std::size_t row = 0; row < MonthRowCount(months); ++row) {
    PageLine line("<tr><td>");
    AppendTwoDigits(line, MonthRowMonth(months, row));
    Text(line, "/");
    Number(line, MonthRowYear(months, row));
    Text(line, "</td>");
    RowFigures(line, MonthRowFigures(months, row), dearest);
    Emit(out, line);
  }
  TotalsRow(out, 0);
  Put(out, "</table>\n");
  Put(out, kLegend);
}

void Numbers(Writer& out, const NumberSums& numbers, const NumberNames& names) {
  const std::size_t rows = NumberRowCount(numbers);
  if (rows == 0) {
    Put(out, "<h2>Par numéro</h2>\n<p class=\"note\">Aucune communication facturée.</p>\n");
    return;
  }
  const std::size_t shown = rows < kPageNumberCapacity ? rows : kPageNumberCapacity;
  // "autres numéros", last, may cost more than the dearest number.
  std::int32_t dearest = 0;
  for (std::size_t row = 0; row < rows; ++row)
    if (NumberRowFigures(numbers, row).totalCost > dearest) dearest = NumberRowFigures(numbers, row).totalCost;
  TableHead(out, "Par numéro, le plus cher d'abord",
            AnyNames(names) ? "<th class=\"text\">Numéro</th><th class=\"text\">Nom</th>" : "<th class=\"text\">Numéro</th>");
  for (std::size_t row = 0; row < shown; ++row) {
    PageLine line("<tr><td class=\"number\">");
    const bool other = IsOtherNumbersRow(numbers, row);
    if (other)
      Text(line, "autres numéros");
    else if (numbers.numbers[row].number.Empty())
      Text(line, "(aucun)");
    else
      FileText(line, numbers.numbers[row].number.View());
    Text(line, "</td>");
    if (AnyNames(names)) {
      Text(line, "<td class=\"name\">");
      if (!other) AppendHtmlText<TextForm::Utf8>(line, NameOf(names, numbers.numbers[row].number.View()));
      Text(line, "</td>");
    }
    RowFigures(line, NumberRowFigures(numbers, row), dearest);
    Emit(out, line);
  }
  TotalsRow(out, AnyNames(names) ? 1 : 0);
  Put(out, "</table>\n");
  if (shown < rows) {
    PageLine line("<p class=\"note\">");
    Number(line, static_cast<std::int64_t>(rows - shown));
    Text(line, rows - shown == 1 ? " autre ligne n'est pas listée" : " autres lignes ne sont pas listées");
    Text(line, " ici : <code>zentik --par-numero</code> les donne toutes.</p>");
    Emit(out, line);
  }
  Put(out, kLegend);
}

// A call's row. One the bill does not add up (a number never charged, a call of no unit)
// says "gratuit" in its cost, and leaves the cells it has no figure for empty.
void CallRow(Writer& out, const PageCall& page, const NumberNames& names) {
  const CallRecord& call = page.call;
  const ChargeResult& result = page.result;
  const bool charged = result.cost > 0;
  PageLine line("<tr><td>");
  FileText(line, CallDate(call, result, DateOrder::DayFirst).View());
  Text(line, "</td><td>");
  FileText(line, call.timeText.View());
  Text(line, "</td><td class=\"number\">");
  FileText(line, call.numberText.View());
  Text(line, "</td><td>");
  FileText(line, call.durationText.View());
  Text(line, "</td><td>");
  if (!result.neverCharged) Number(line, result.seconds);
  Text(line, "</td><td class=\"text\">");
  if (charged) Text(line, PeriodName(result.period));
  Text(line, "</td><td class=\"text\">");
  if (charged) Text(line, ZoneName(result.zoneClass));
  Text(line, "</td><td>");
  if (charged) Number(line, result.units);
  Text(line, "</td>");
  if (charged)
    NumberCell(line, result.cost);
  else
    Text(line, "<td>gratuit</td>");
  if (AnyNames(names)) {
    Text(line, "<td class=\"name\">");
    AppendHtmlText<TextForm::Utf8>(line, NameOf(names, call.numberText.View()));
    Text(line, "</td>");
  }
  Text(line, "</tr>");
  Emit(out, line);
}

void Calls(Writer& out, const PageCalls& calls, const NumberNames& names) {
  Put(out, "<h2>Communications</h2>\n<table class=\"calls\">\n");
  PageLine line("<tr><th>Date</th><th>Heure</th><th class=\"text\">Numéro</th><th>Durée</th>"
                "<th><abbr title=\"secondes\">Sec.</abbr></th>"
                "<th class=\"text\">Période</th><th class=\"text\">Zone</th><th>Unités</th><th>Coût HT</th>");
  Text(line, AnyNames(names) ? "<th class=\"text\">Nom</th></tr>" : "</tr>");
  Emit(out, line);
  for (std::size_t i = 0; i < calls.count; ++i) CallRow(out, calls.calls[i], names);
  Put(out, "</table>\n");
  if (calls.leftOut > 0) {
    Text(line, "<p class=\"note\">");
    Number(line, calls.leftOut);
    Text(line, calls.leftOut == 1 ? " communication n'est pas listée" : " communications ne sont pas listées");
    Text(line, " ici : <code>zentik --csv</code> les donne toutes.</p>");
    Emit(out, line);
  }
}

// In place of the tables, when the period holds no call at all.
void NoCall(Writer& out) { PeriodLine(out, "<p class=\"note\">Aucune communication ", ".</p>"); }

// The notes of the run, each a line of the report without its "zentik : ": what did not
// read as the rules expect, and what the bill did with it. None: no section.
void Notes(Writer& out) {
  constexpr std::string_view kPrefix = "zentik : ";
  std::string_view report = Report();
  if (report.empty()) return;
  Put(out, "<h2>Remarques</h2>\n<ul class=\"notes\">\n");
  while (!report.empty()) {
    const std::size_t end = report.find('\n');
    std::string_view note = report.substr(0, end);
    report.remove_prefix(end == std::string_view::npos ? report.size() : end + 1);
    if (note.starts_with(kPrefix)) note.remove_prefix(kPrefix.size());
    // A note longer than its line can hold, escaped, is cut after a whole character.
    constexpr std::size_t kMost = (LongPageLine::Capacity() - 64) / 6;
    const bool cut = note.size() > kMost;
    std::size_t keep = cut ? kMost : note.size();
    while (cut && keep > 0 && (static_cast<unsigned char>(note[keep]) & 0xC0) == 0x80) --keep;
    LongPageLine line("<li>");
    AppendHtmlText<TextForm::Utf8>(line, note.substr(0, keep));
    Text(line, cut ? "…</li>" : "</li>");
    Emit(out, line);
  }
  Put(out, "</ul>\n");
}

}  // namespace

void StartPageCalls(PageCalls& calls) {
  calls.count = 0;
  calls.leftOut = 0;
}

void KeepForPage(PageCalls& calls, const CallRecord& call, const ChargeResult& result) {
  if (calls.count == kPageCallCapacity) {
    if (calls.leftOut < UINT32_MAX) ++calls.leftOut;
    return;
  }
  calls.calls[calls.count++] = PageCall{call, result};
}

void WriteHtmlPage(Writer& out, const MonthSums& months, const NumberSums& numbers, const PageCalls& calls,
                   const NumberNames& names) {
  Put(out, kHead);
  Title(out);
  Put(out, kStyle);
  Bill(out);
  Configuration(out);
  Figures(out);
  if (calls.count == 0) {
    NoCall(out);
  } else {
    Months(out, months);
    Numbers(out, numbers, names);
    Calls(out, calls, names);
  }
  Notes(out);
  Put(out, kEnd);
  Flush(out);
}

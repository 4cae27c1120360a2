// The page of the bill, section after section: the head with its styles, the bill, the
// configuration, the figures, the months, the numbers and the calls. Texts of the program
// are written as they stand (UTF-8 without markup characters); every text that comes from
// a file goes through PutHtmlText.
#include "outputs/html_page.h"

#include <string_view>

#include "bill/totals.h"
#include "config/log_path.h"
#include "config/settings.h"
#include "outputs/call_fields.h"
#include "text/file_text.h"
#include "text/number_format.h"

namespace {

// Light colours on white that print as well as they show; the bars are blocks whose
// width is their share of the dearest row; the tables break across A4 pages by rows.
constexpr std::string_view kHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"fr\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"generator\" content=\"zentik\">\n";

constexpr std::string_view kStyle =
    "<style>\n"
    "body { font-family: sans-serif; margin: 1.5em auto; max-width: 60em; padding: 0 1em; color: #222; }\n"
    "h1 { font-size: 1.4em; border-bottom: 2px solid #a33; padding-bottom: .3em; }\n"
    "h2 { font-size: 1.1em; color: #a33; margin-top: 1.6em; }\n"
    "p.bill { font-size: 1.2em; font-weight: bold; }\n"
    "dl { display: grid; grid-template-columns: max-content auto; gap: .2em 1em; }\n"
    "dt { color: #555; }\n"
    "dd { margin: 0; font-family: monospace; }\n"
    "table { border-collapse: collapse; }\n"
    "th, td { padding: .15em .6em; border-bottom: 1px solid #ddd; text-align: right; white-space: nowrap; }\n"
    "th:first-child, td:first-child { text-align: left; }\n"
    "td.text { text-align: left; font-family: monospace; }\n"
    "th.text { text-align: left; }\n"
    "tr.total td { font-weight: bold; border-top: 2px solid #888; }\n"
    "td.bar { width: 12em; text-align: left; }\n"
    "td.bar span { display: inline-block; height: .8em; background: #a33; }\n"
    "p.note { color: #555; }\n"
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

// ---- Pieces ----

// Program text, as it stands.
void Text(Writer& out, std::string_view text) { Put(out, text); }

// Text from a file (code page 437), escaped for HTML.
void FileText(Writer& out, std::string_view bytes) {
  char* at = Room(out, HtmlTextRoom(bytes.size()));
  Taken(out, PutHtmlText(at, bytes));
}

void Number(Writer& out, std::int64_t value) { Put(out, FormatInteger(value, 0).View()); }

// The time on line as the screen shows it, without the blanks before the hours.
void Duration(Writer& out, std::int32_t seconds) {
  const BoundedString<16> text = DurationText(seconds);
  std::string_view view = text.View();
  view.remove_prefix(view.find_first_not_of(' '));
  Put(out, view);
}

// "<td>value</td>" for a figure.
void NumberCell(Writer& out, std::int64_t value) {
  Text(out, "<td>");
  Number(out, value);
  Text(out, "</td>");
}

// The period as zentik.cfg or the command line writes its dates: "du 01/03/92 au
// 31/05/92".
void Period(Writer& out) {
  Text(out, "du ");
  FileText(out, settings.startDate.text.View());
  Text(out, " au ");
  FileText(out, settings.endDate.text.View());
}

// ---- Sections ----

void Title(Writer& out) {
  Text(out, "<title>Note ZRK ");
  Period(out);
  Text(out, "</title>\n");
}

// The bill in one line, as the screen's row 22 says it.
void Bill(Writer& out) {
  Text(out, "<h1>Note ZRK ");
  Period(out);
  Text(out, "</h1>\n<p class=\"bill\">Note ZRK: ");
  Number(out, totals.totalCost);
  Text(out, " frs (");
  Number(out, AmountWithVat(totals.totalCost));
  Text(out, " frs TVA ");
  Put(out, VatText(settings.vatRate).View());
  Text(out, "% comprise)</p>\n");
}

// One entry of the configuration: its label as on the screen, then its value.
void Entry(Writer& out, std::string_view label) {
  Text(out, "<dt>");
  Text(out, label);
  Text(out, "</dt><dd>");
}

void Configuration(Writer& out) {
  Text(out, "<h2>Configuration</h2>\n<dl>\n");
  Entry(out, "Dernière modification du fichier ZENTIK.CFG");
  Text(out, "le ");
  FileText(out, settings.cfgDateText.View());
  Text(out, " à ");
  FileText(out, settings.cfgTimeText.View());
  Text(out, "</dd>\n");
  Entry(out, "Fichier \u201Clog\u201D");
  FileText(out, ShownLogPath(kPathCapacity).text.View());
  Text(out, "</dd>\n");
  Entry(out, "Format de la date dans le \u201CLOG\u201D");
  Text(out, settings.usDateFormat ? "MM/JJ/AA" : "JJ/MM/AA");
  Text(out, "</dd>\n");
  Entry(out, "Date de début");
  FileText(out, settings.startDate.text.View());
  Text(out, "</dd>\n");
  Entry(out, "Date de fin");
  FileText(out, settings.endDate.text.View());
  Text(out, "</dd>\n");
  Entry(out, "Votre préfixe");
  FileText(out, settings.prefix.View());
  Text(out, "</dd>\n");
  Entry(out, "Unité");
  Put(out, FormatFixed(settings.unitPrice, 0, 2).View());
  Text(out, " frs</dd>\n");
  Entry(out, "Tva");
  Put(out, FormatFixed(settings.vatRate, 0, 2).View());
  Text(out, " %</dd>\n");
  Entry(out, "Zones contiguës");
  for (const BoundedString<3>& entry : zoneTable.entries) {
    if (entry.Empty()) break;
    FileText(out, entry.View());
    Text(out, " ");
  }
  Text(out, "</dd>\n</dl>\n");
}

// One row of the figures: its label as on the screen, its value.
void FigureRow(Writer& out, std::string_view label, std::int64_t value) {
  Text(out, "<tr><td>");
  Text(out, label);
  Text(out, "</td>");
  NumberCell(out, value);
  Text(out, "</tr>\n");
}

void Figures(Writer& out) {
  Text(out, "<h2>Analyse</h2>\n<table class=\"figures\">\n");
  FigureRow(out, "Nombre de lignes lues", totals.linesRead);
  Text(out, "<tr><td>Durée totale on line</td><td>");
  Duration(out, totals.totalSeconds);
  Text(out, "</td></tr>\n");
  FigureRow(out, "Nombre de communications", ChargedCalls(totals));
  FigureRow(out, "dont \u201Cnormales\u201D", totals.normalCalls);
  FigureRow(out, "dont \u201Cdouble durée\u201D", totals.doubleDurationCalls);
  FigureRow(out, "Unités zonales", totals.zonalUnits);
  FigureRow(out, "Unités interzonales A", totals.interzonalAUnits);
  FigureRow(out, "Unités interzonales B", totals.interzonalBUnits);
  FigureRow(out, "Note ZRK hors taxes (frs)", totals.totalCost);
  FigureRow(out, "Note ZRK TVA comprise (frs)", AmountWithVat(totals.totalCost));
  Text(out, "</table>\n");
}

// ---- The tables of the months and the numbers ----

void TableHead(Writer& out, std::string_view title, std::string_view firstColumn) {
  Text(out, "<h2>");
  Text(out, title);
  Text(out, "</h2>\n<table>\n<tr><th>");
  Text(out, firstColumn);
  Text(out, "</th><th>Comm.</th><th>Durée</th><th>Zon.</th><th>Int.A</th><th>Int.B</th><th>Coût</th>"
            "<th>TTC</th><th></th></tr>\n");
}

// The figures of a row after its label, and its bar: the share of `dearest`, a row that
// costs anything at least a sliver.
void RowFigures(Writer& out, const Totals& figures, std::int32_t dearest) {
  Text(out, "</td>");
  NumberCell(out, ChargedCalls(figures));
  Text(out, "<td>");
  Duration(out, figures.totalSeconds);
  Text(out, "</td>");
  NumberCell(out, figures.zonalUnits);
  NumberCell(out, figures.interzonalAUnits);
  NumberCell(out, figures.interzonalBUnits);
  NumberCell(out, figures.totalCost);
  NumberCell(out, AmountWithVat(figures.totalCost));
  Text(out, "<td class=\"bar\">");
  if (figures.totalCost > 0 && dearest > 0) {
    std::int64_t tenths = static_cast<std::int64_t>(figures.totalCost) * 1000 / dearest;
    if (tenths == 0) tenths = 1;
    Text(out, "<span style=\"width:");
    Number(out, tenths / 10);
    Text(out, ".");
    Number(out, tenths % 10);
    Text(out, "%\"></span>");
  }
  Text(out, "</td></tr>\n");
}

void TotalsRow(Writer& out, bool beforeNames = false) {
  Text(out, beforeNames ? "<tr class=\"total\"><td>Total</td><td>" : "<tr class=\"total\"><td>Total");
  RowFigures(out, totals, 0);
}

void Months(Writer& out, const MonthSums& months) {
  std::int32_t dearest = 0;
  for (std::size_t row = 0; row < MonthRowCount(months); ++row)
    if (MonthRowFigures(months, row).totalCost > dearest) dearest = MonthRowFigures(months, row).totalCost;
  TableHead(out, "Par mois", "Mois");
  for (std::size_t row = 0; row < MonthRowCount(months); ++row) {
    const std::uint8_t month = MonthRowMonth(months, row);
    Text(out, "<tr><td>");
    Text(out, month < 10 ? "0" : "");
    Number(out, month);
    Text(out, "/");
    Number(out, MonthRowYear(months, row));
    RowFigures(out, MonthRowFigures(months, row), dearest);
  }
  TotalsRow(out);
  Text(out, "</table>\n");
}

void Numbers(Writer& out, NumberSums& numbers, const NumberNames& names) {
  SortNumberSums(numbers);
  const std::size_t rows = NumberRowCount(numbers);
  const std::size_t shown = rows < kPageNumberCapacity ? rows : kPageNumberCapacity;
  const std::int32_t dearest = rows > 0 ? NumberRowFigures(numbers, 0).totalCost : 0;
  TableHead(out, "Par numéro, le plus cher d'abord", AnyNames(names) ? "Numéro</th><th class=\"text\">Nom" : "Numéro");
  for (std::size_t row = 0; row < shown; ++row) {
    Text(out, "<tr><td class=\"text\">");
    const bool other = IsOtherNumbersRow(numbers, row);
    if (other)
      Text(out, "autres numéros");
    else if (numbers.numbers[row].number.Empty())
      Text(out, "(aucun)");
    else
      FileText(out, numbers.numbers[row].number.View());
    if (AnyNames(names)) {
      Text(out, "</td><td class=\"text\">");
      if (!other) FileText(out, NameOf(names, numbers.numbers[row].number.View()));
    }
    RowFigures(out, NumberRowFigures(numbers, row), dearest < 1 ? 1 : dearest);
  }
  TotalsRow(out, AnyNames(names));
  Text(out, "</table>\n");
  if (shown < rows) {
    Text(out, "<p class=\"note\">");
    Number(out, static_cast<std::int64_t>(rows - shown));
    Text(out, " autres lignes ne sont pas listées ici : <code>zentik --par-numero</code> les donne toutes.</p>\n");
  }
}

void CallRow(Writer& out, const PageCall& page, const NumberNames& names) {
  const CallRecord& call = page.call;
  const ChargeResult& result = page.result;
  const bool charged = result.cost > 0;
  Text(out, "<tr><td class=\"text\">");
  FileText(out, CallDate(call, result).View());
  Text(out, "</td><td class=\"text\">");
  FileText(out, call.timeText.View());
  Text(out, "</td><td class=\"text\">");
  FileText(out, call.numberText.View());
  Text(out, "</td><td class=\"text\">");
  FileText(out, call.durationText.View());
  Text(out, "</td><td>");
  if (!result.neverCharged) Number(out, result.seconds);
  Text(out, "</td><td class=\"text\">");
  if (charged) Text(out, PeriodName(result.period));
  Text(out, "</td><td class=\"text\">");
  if (charged) Text(out, ZoneName(result.zoneClass));
  Text(out, "</td><td>");
  if (charged) Number(out, result.units);
  Text(out, "</td>");
  NumberCell(out, charged ? result.cost : 0);
  if (AnyNames(names)) {
    Text(out, "<td class=\"text\">");
    FileText(out, NameOf(names, call.numberText.View()));
    Text(out, "</td>");
  }
  Text(out, "</tr>\n");
}

void Calls(Writer& out, const PageCalls& calls, const NumberNames& names) {
  Text(out, "<h2>Communications</h2>\n<table>\n<tr><th>Date</th><th class=\"text\">Heure</th>"
            "<th class=\"text\">Numéro</th><th class=\"text\">Durée</th><th>Secondes</th>"
            "<th class=\"text\">Période</th><th class=\"text\">Zone</th><th>Unités</th><th>Coût</th>");
  Text(out, AnyNames(names) ? "<th class=\"text\">Nom</th></tr>\n" : "</tr>\n");
  for (std::size_t i = 0; i < calls.count; ++i) CallRow(out, calls.calls[i], names);
  Text(out, "</table>\n");
  if (calls.leftOut > 0) {
    Text(out, "<p class=\"note\">");
    Number(out, calls.leftOut);
    Text(out, calls.leftOut == 1 ? " communication n'est pas listée" : " communications ne sont pas listées");
    Text(out, " ici : <code>zentik --csv</code> les donne toutes.</p>\n");
  }
}

// Every amount with VAT of the page, worked out before anything is written, so that one
// beyond 32 bits ends the run with no half-written page.
void CheckAmounts(const MonthSums& months, const NumberSums& numbers) {
  for (std::size_t row = 0; row < MonthRowCount(months); ++row) AmountWithVat(MonthRowFigures(months, row).totalCost);
  for (std::size_t row = 0; row < NumberRowCount(numbers); ++row) AmountWithVat(NumberRowFigures(numbers, row).totalCost);
  AmountWithVat(totals.totalCost);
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

void WriteHtmlPage(Writer& out, const MonthSums& months, NumberSums& numbers, const PageCalls& calls,
                   const NumberNames& names) {
  CheckAmounts(months, numbers);
  Text(out, kHead);
  Title(out);
  Text(out, kStyle);
  Bill(out);
  Configuration(out);
  Figures(out);
  Months(out, months);
  Numbers(out, numbers, names);
  Calls(out, calls, names);
  Text(out, kEnd);
  Flush(out);
}

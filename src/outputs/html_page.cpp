// The page of the bill, section after section: the head with its styles, the bill, the
// configuration, the figures, the months, the numbers and the calls. Texts of the program
// are written as they stand (UTF-8 without markup characters); every text that comes from
// a file goes through AppendHtmlText.
#include "outputs/html_page.h"

#include <string_view>

#include "bill/bill_sentence.h"
#include "bill/totals.h"
#include "config/log_path.h"
#include "config/settings.h"
#include "outputs/call_fields.h"
#include "run/report.h"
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
  line.Append('\n');
  Put(out, line.View());
  line.Clear();
}

// The period as zentik.cfg or the command line writes its dates: "du 01/03/92 au
// 31/05/92".
void Period(PageLine& line) {
  Text(line, "du ");
  FileText(line, settings.startDate.text.View());
  Text(line, " au ");
  FileText(line, settings.endDate.text.View());
}

// ---- Sections ----

void Title(Writer& out) {
  PageLine line("<title>Note ZRK ");
  Period(line);
  Text(line, "</title>");
  Emit(out, line);
}

// The bill in one line, as the screen's row 22 says it.
void Bill(Writer& out) {
  PageLine line("<h1>Note ZRK ");
  Period(line);
  Text(line, "</h1>");
  Emit(out, line);
  Text(line, "<p class=\"bill\">");
  Text(line, BillSentenceOf(totals).View());
  Text(line, "</p>");
  Emit(out, line);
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
  FileEntry(out, "Date de début", settings.startDate.text.View());
  FileEntry(out, "Date de fin", settings.endDate.text.View());
  FileEntry(out, "Votre préfixe", settings.prefix.View());
  Entry(line, "Unité");
  Text(line, FormatFixed(settings.unitPrice, 0, 2).View());
  Text(line, " frs</dd>");
  Emit(out, line);
  Entry(line, "Tva");
  Text(line, FormatFixed(settings.vatRate, 0, 2).View());
  Text(line, " %</dd>");
  Emit(out, line);
  Entry(line, "Zones contiguës");
  for (const BoundedString<3>& entry : zoneTable.entries) {
    if (entry.Empty()) break;
    FileText(line, entry.View());
    Text(line, " ");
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

void TableHead(Writer& out, std::string_view title, std::string_view firstColumn) {
  PageLine line("<h2>");
  Text(line, title);
  Text(line, "</h2>");
  Emit(out, line);
  Put(out, "<table>\n");
  Text(line, "<tr><th>");
  Text(line, firstColumn);
  Text(line, "</th><th>Comm.</th><th>Durée</th><th>Zon.</th><th>Int.A</th><th>Int.B</th><th>Coût</th>"
             "<th>TTC</th><th></th></tr>");
  Emit(out, line);
}

// The figures of a row after its label, and its bar: the share of `dearest`, a row that
// costs anything at least a sliver.
void RowFigures(PageLine& line, const Totals& figures, std::int32_t dearest) {
  Text(line, "</td>");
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

void TotalsRow(Writer& out, bool beforeNames = false) {
  PageLine line(beforeNames ? "<tr class=\"total\"><td>Total</td><td>" : "<tr class=\"total\"><td>Total");
  RowFigures(line, totals, 0);
  Emit(out, line);
}

void Months(Writer& out, const MonthSums& months) {
  std::int32_t dearest = 0;
  for (std::size_t row = 0; row < MonthRowCount(months); ++row)
    if (MonthRowFigures(months, row).totalCost > dearest) dearest = MonthRowFigures(months, row).totalCost;
  TableHead(out, "Par mois", "Mois");
  for (std::size_t row = 0; row < MonthRowCount(months); ++row) {
    const std::uint8_t month = MonthRowMonth(months, row);
    PageLine line("<tr><td>");
    Text(line, month < 10 ? "0" : "");
    Number(line, month);
    Text(line, "/");
    Number(line, MonthRowYear(months, row));
    RowFigures(line, MonthRowFigures(months, row), dearest);
    Emit(out, line);
  }
  TotalsRow(out);
  Put(out, "</table>\n");
}

void Numbers(Writer& out, const NumberSums& numbers, const NumberNames& names) {
  const std::size_t rows = NumberRowCount(numbers);
  const std::size_t shown = rows < kPageNumberCapacity ? rows : kPageNumberCapacity;
  // "autres numéros", last, may cost more than the dearest number.
  std::int32_t dearest = 0;
  for (std::size_t row = 0; row < rows; ++row)
    if (NumberRowFigures(numbers, row).totalCost > dearest) dearest = NumberRowFigures(numbers, row).totalCost;
  TableHead(out, "Par numéro, le plus cher d'abord", AnyNames(names) ? "Numéro</th><th class=\"text\">Nom" : "Numéro");
  for (std::size_t row = 0; row < shown; ++row) {
    PageLine line("<tr><td class=\"text\">");
    const bool other = IsOtherNumbersRow(numbers, row);
    if (other)
      Text(line, "autres numéros");
    else if (numbers.numbers[row].number.Empty())
      Text(line, "(aucun)");
    else
      FileText(line, numbers.numbers[row].number.View());
    if (AnyNames(names)) {
      Text(line, "</td><td class=\"text\">");
      if (!other) AppendHtmlText<TextForm::Utf8>(line, NameOf(names, numbers.numbers[row].number.View()));
    }
    RowFigures(line, NumberRowFigures(numbers, row), dearest < 1 ? 1 : dearest);
    Emit(out, line);
  }
  TotalsRow(out, AnyNames(names));
  Put(out, "</table>\n");
  if (shown < rows) {
    PageLine line("<p class=\"note\">");
    Number(line, static_cast<std::int64_t>(rows - shown));
    Text(line, " autres lignes ne sont pas listées ici : <code>zentik --par-numero</code> les donne toutes.</p>");
    Emit(out, line);
  }
}

void CallRow(Writer& out, const PageCall& page, const NumberNames& names) {
  const CallRecord& call = page.call;
  const ChargeResult& result = page.result;
  const bool charged = result.cost > 0;
  PageLine line("<tr><td class=\"text\">");
  FileText(line, CallDate(call, result).View());
  Text(line, "</td><td class=\"text\">");
  FileText(line, call.timeText.View());
  Text(line, "</td><td class=\"text\">");
  FileText(line, call.numberText.View());
  Text(line, "</td><td class=\"text\">");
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
  NumberCell(line, charged ? result.cost : 0);
  if (AnyNames(names)) {
    Text(line, "<td class=\"text\">");
    AppendHtmlText<TextForm::Utf8>(line, NameOf(names, call.numberText.View()));
    Text(line, "</td>");
  }
  Text(line, "</tr>");
  Emit(out, line);
}

void Calls(Writer& out, const PageCalls& calls, const NumberNames& names) {
  Put(out, "<h2>Communications</h2>\n<table>\n");
  PageLine line("<tr><th>Date</th><th class=\"text\">Heure</th>"
                "<th class=\"text\">Numéro</th><th class=\"text\">Durée</th><th>Secondes</th>"
                "<th class=\"text\">Période</th><th class=\"text\">Zone</th><th>Unités</th><th>Coût</th>");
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
  Months(out, months);
  Numbers(out, numbers, names);
  Calls(out, calls, names);
  Notes(out);
  Put(out, kEnd);
  Flush(out);
}

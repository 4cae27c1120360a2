// The month, year and number tables, as text or as CSV. All six go through the same
// rows: the months from the first to the last one with a charged call (those between
// without a call show zeros), the years in the same way (their months added up), or the
// numbers sorted, the dearest first, then "autres numéros" when the table of numbers was
// full; and last the totals, the screen's bill.
// Lines are put together in place and handed to the writer.
#include "outputs/bill_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bill/totals.h"
#include "config/settings.h"
#include "run/report.h"
#include "system/character_width.h"
#include "text/file_text.h"
#include "text/number_format.h"
#include "text/outside_text.h"

namespace {

// ---- Texts ----

constexpr std::string_view kOtherNumbersLabel = "autres numéros";
constexpr std::string_view kNoDigitsLabel = "(aucun)";  // in the table: a number line without digits
constexpr std::string_view kTextTotalLabel = "Total";
constexpr std::string_view kCsvTotalLabel = "total";

// The CSV's nine figures after the label, in the order of BillFigures.
constexpr std::string_view kCsvFiguresHeader =
    ";communications;normales;double durée;unités zonales;interzonales A;interzonales B;secondes;coût;"
    "TVA comprise";

// The table's columns: the label, then the calls, the time on line, the zonal, A and B
// units, the cost and the amount with VAT.
constexpr std::size_t kFields = 8;
constexpr std::array<std::string_view, kFields - 1> kTextFigureHeaders = {
    "Comm.", "Durée", "Zon.", "Int.A", "Int.B", "Coût", "TTC"};

constexpr std::size_t kGap = 2;  // blanks between two columns
// What the table fills, bar included, for a household's figures: 71 columns, so that it
// shows whole on an 80-column terminal and also indented by 7 in the manual's 78.
constexpr std::size_t kWidth = 71;
constexpr std::size_t kLeastBar = 10;  // the bar's width when wide numbers leave less room
// Beside names the table may fill a whole 80-column line, never more: the bar gives
// way first, then a name is cut, never to fewer than kLeastName columns; with less room
// than that, each name goes on the line under its number.
constexpr std::size_t kLineWidthBesideNames = 80;
constexpr std::size_t kLeastName = 6;
constexpr std::size_t kNameBelowIndent = 2;
constexpr std::string_view kNameHeader = "Nom";
constexpr std::string_view kEllipsis = "…";
constexpr std::string_view kFullBlock = "█";  // U+2588
constexpr std::string_view kHalfBlock = "▌";  // U+258C, the left half
constexpr std::string_view kRule = "─";       // U+2500, above the totals

using Line = BoundedString<2048>;
using Cell = BoundedString<32>;
using RowCells = std::array<Cell, kFields>;

// The columns a UTF-8 text takes: one per character (every continuation byte is part of
// the character before it).
std::size_t ColumnsOf(std::string_view utf8) {
  std::size_t columns = 0;
  for (char byte : utf8) columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return columns;
}

void AppendRepeated(Line& line, std::string_view piece, std::size_t times) {
  for (std::size_t i = 0; i < times; ++i) line.Append(piece);
}

Cell Integer(std::int64_t value) { return Cell(FormatInteger(value, 0).View()); }

// `value` (0 to 99) in two digits.
Cell TwoDigits(int value) {
  Cell digits;
  AppendTwoDigits(digits, value);
  return digits;
}

// ---- The rows ----

// The rows of one table: the months, the years or the numbers of the sums given.
enum class RowKind : std::uint8_t { Months, Years, Numbers };
struct Rows {
  RowKind kind = RowKind::Months;
  const MonthSums* months = nullptr;
  const NumberSums* numbers = nullptr;
  const NumberNames* names = nullptr;  // the numbers' names
  std::size_t most = 0;                // the numbers: at most so many rows, the dearest; 0: all
};

// The name of a row's number (code page 437); empty for a month, a year, "autres
// numéros" and a number without one.
std::string_view NameOfRow(const Rows& rows, std::size_t row) {
  if (rows.kind != RowKind::Numbers || IsOtherNumbersRow(*rows.numbers, row)) return {};
  return NameOf(*rows.names, rows.numbers->numbers[row].number.View());
}

// True when the table has a column of names: the numbers', when a file gave names.
bool ShowsNames(const Rows& rows) { return rows.kind == RowKind::Numbers && AnyNames(*rows.names); }

// The rows before the totals.
std::size_t RowCount(const Rows& rows) {
  switch (rows.kind) {
    case RowKind::Months:
      return MonthRowCount(*rows.months);
    case RowKind::Years:
      return YearRowCount(*rows.months);
    case RowKind::Numbers:
      break;
  }
  const std::size_t count = NumberRowCount(*rows.numbers);
  return rows.most > 0 && rows.most < count ? rows.most : count;
}

Totals FiguresOfRow(const Rows& rows, std::size_t row) {
  switch (rows.kind) {
    case RowKind::Months:
      return MonthRowFigures(*rows.months, row);
    case RowKind::Years:
      return YearRowFigures(*rows.months, row);
    case RowKind::Numbers:
      break;
  }
  return NumberRowFigures(*rows.numbers, row);
}

// A row's first field: a month as 03/1992 in the table and 1992-03 in the CSV, which
// sorts as text; a year as 1992; a number's digits as the list of calls shows them.
Cell LabelOfRow(const Rows& rows, std::size_t row, OutputForm form) {
  const bool csv = form == OutputForm::Csv;
  if (rows.kind == RowKind::Years) return Integer(YearRowYear(*rows.months, row));
  if (rows.kind == RowKind::Months) {
    const Cell year = Integer(MonthRowYear(*rows.months, row));
    const Cell month = TwoDigits(MonthRowMonth(*rows.months, row));
    Cell label(csv ? year.View() : month.View());
    label.Append(csv ? '-' : '/');
    label.Append(csv ? month.View() : year.View());
    return label;
  }
  if (IsOtherNumbersRow(*rows.numbers, row)) return Cell(kOtherNumbersLabel);
  const BoundedString<20>& number = rows.numbers->numbers[row].number;
  return Cell(number.Empty() && !csv ? kNoDigitsLabel : number.View());
}

// The words of each kind: the CSV's first header, the table's, and the title's.
std::string_view CsvHeaderOf(const Rows& rows) {
  return rows.kind == RowKind::Months ? "mois" : rows.kind == RowKind::Years ? "année" : "numéro";
}
std::string_view TableHeaderOf(const Rows& rows) {
  return rows.kind == RowKind::Months ? "Mois" : rows.kind == RowKind::Years ? "Année" : "Numéro";
}
std::string_view TitleOf(const Rows& rows) {
  return rows.kind == RowKind::Months  ? "Note ZRK par mois du "
         : rows.kind == RowKind::Years ? "Note ZRK par année du "
         : rows.most > 0               ? "Les numéros les plus chers du "
                                       : "Note ZRK par numéro du ";
}

bool ByNumber(const Rows& rows) { return rows.kind == RowKind::Numbers; }

// ---- CSV ----

// A row: its label (in double quotes in the column of the numbers, so that a spreadsheet
// keeps their leading zeros), then its figures; in the numbers' CSV, last, the name. The
// whole row goes to the writer in one piece.
void EmitCsvRow(Writer& out, const Rows& rows, std::string_view label, const Totals& figures,
                std::string_view name) {
  Line line;
  if (ByNumber(rows)) line.Append('"');
  line.Append(label);
  if (ByNumber(rows)) line.Append('"');
  for (std::int64_t figure : BillFigures(figures)) {
    line.Append(';');
    line.Append(FormatInteger(figure, 0).View());
  }
  if (ByNumber(rows)) {
    line.Append(';');
    AppendCsvField<TextForm::Utf8>(line, name);
  }
  PutLine(out, line.View());
}

void EmitCsv(Writer& out, const Rows& rows) {
  Line header(CsvHeaderOf(rows));
  header.Append(kCsvFiguresHeader);
  if (ByNumber(rows)) header.Append(";nom");
  PutLine(out, header.View());
  for (std::size_t row = 0; row < RowCount(rows); ++row)
    EmitCsvRow(out, rows, LabelOfRow(rows, row, OutputForm::Csv).View(), FiguresOfRow(rows, row), NameOfRow(rows, row));
  EmitCsvRow(out, rows, kCsvTotalLabel, totals, {});
}

// ---- The table ----

// The time on line as the screen shows it, without the blanks before the hours.
Cell DurationCell(std::int32_t seconds) {
  const BoundedString<16> text = DurationText(seconds);
  std::string_view view = text.View();
  view.remove_prefix(view.find_first_not_of(' '));
  return Cell(view);
}

RowCells TextCells(const Cell& label, const Totals& figures) {
  return {label,
          Integer(ChargedCalls(figures)),
          DurationCell(figures.totalSeconds),
          Integer(figures.zonalUnits),
          Integer(figures.interzonalAUnits),
          Integer(figures.interzonalBUnits),
          Integer(figures.totalCost),
          Integer(AmountWithVat(figures.totalCost))};
}

RowCells HeaderCells(const Rows& rows) {
  RowCells cells;
  cells[0] = Cell(TableHeaderOf(rows));
  for (std::size_t field = 1; field < kFields; ++field) cells[field] = Cell(kTextFigureHeaders[field - 1]);
  return cells;
}

struct TableLayout {
  std::array<std::size_t, kFields> widths{};
  std::size_t nameWidth = 0;   // the column of names after the label; 0: none
  bool namesBelow = false;     // each name on the line under its number
  std::size_t tableWidth = 0;  // every column and the gaps between them
  std::size_t barWidth = 0;    // 0: no bar
  std::int32_t dearest = 0;    // the highest cost of a row: its bar fills barWidth
};

void Widen(TableLayout& layout, const RowCells& cells) {
  for (std::size_t field = 0; field < kFields; ++field)
    if (ColumnsOf(cells[field].View()) > layout.widths[field]) layout.widths[field] = ColumnsOf(cells[field].View());
}

// ---- Names, as a terminal shows them ----

// The columns a character of a name takes as it shows: a character shown as its bytes
// (\xNN) four for each, any other as the terminal gives it.
std::size_t ColumnsShown(const ShownCharacter& shown) {
  return shown.asBytes ? shown.text.Length() : static_cast<std::size_t>(ColumnsOfCharacter(shown.codePoint));
}

std::size_t NameColumns(std::string_view name) {
  std::size_t columns = 0;
  for (std::string_view rest = name; !rest.empty();) {
    const ShownCharacter shown = ShowOutsideCharacter(rest);
    columns += ColumnsShown(shown);
    rest.remove_prefix(shown.consumed);
  }
  return columns;
}

// `name` as it shows in `width` columns: whole when it fits, else cut after the
// characters that leave room for "…", then "…"; then blanks to the width when `padded`.
void AppendNameIn(Line& line, std::string_view name, std::size_t width, bool padded) {
  const bool cut = NameColumns(name) > width;
  std::size_t used = 0;
  for (std::string_view rest = name; !rest.empty();) {
    const ShownCharacter shown = ShowOutsideCharacter(rest);
    const std::size_t columns = ColumnsShown(shown);
    if (cut && used + columns > width - 1) break;
    line.Append(shown.text.View());
    used += columns;
    rest.remove_prefix(shown.consumed);
  }
  if (cut) {
    line.Append(kEllipsis);
    ++used;
  }
  if (padded) AppendRepeated(line, " ", width - used);
}

// ---- The layout ----

// Beside names: the name column as wide as the longest name and its header when the
// figures leave room, the bar on what is left of 80 (none when nothing is); cut names
// when they leave less, down to kLeastName columns; below that, names under their
// numbers and the bar on what the figures leave.
void LayOutNames(TableLayout& layout, const Rows& rows) {
  std::size_t longest = kNameHeader.size();
  for (std::size_t row = 0; row < RowCount(rows); ++row)
    if (NameColumns(NameOfRow(rows, row)) > longest) longest = NameColumns(NameOfRow(rows, row));
  const long long left = static_cast<long long>(kLineWidthBesideNames) - static_cast<long long>(layout.tableWidth);
  const long long nameRoom = left - static_cast<long long>(kGap);
  if (nameRoom >= static_cast<long long>(kLeastName)) {
    layout.nameWidth = static_cast<long long>(longest) < nameRoom ? longest : static_cast<std::size_t>(nameRoom);
    layout.tableWidth += kGap + layout.nameWidth;
  } else {
    layout.namesBelow = true;
  }
  const long long barRoom = static_cast<long long>(kLineWidthBesideNames) -
                            static_cast<long long>(layout.tableWidth) - static_cast<long long>(kGap);
  layout.barWidth = barRoom > 0 ? static_cast<std::size_t>(barRoom) : 0;
}

// Each column as wide as its widest cell, header and totals included; the bar takes the
// rest of the kWidth columns, but never fewer than kLeastBar; beside names, as
// LayOutNames says.
TableLayout LayOut(const Rows& rows) {
  TableLayout layout;
  Widen(layout, HeaderCells(rows));
  for (std::size_t row = 0; row < RowCount(rows); ++row) {
    const Totals figures = FiguresOfRow(rows, row);
    Widen(layout, TextCells(LabelOfRow(rows, row, OutputForm::Text), figures));
    if (figures.totalCost > layout.dearest) layout.dearest = figures.totalCost;
  }
  Widen(layout, TextCells(Cell(kTextTotalLabel), totals));
  layout.tableWidth = layout.widths[0];
  for (std::size_t field = 1; field < kFields; ++field) layout.tableWidth += kGap + layout.widths[field];
  if (ShowsNames(rows)) {
    LayOutNames(layout, rows);
    return layout;
  }
  const std::size_t used = layout.tableWidth + kGap;
  layout.barWidth = used + kLeastBar < kWidth ? kWidth - used : kLeastBar;
  return layout;
}

// A name in its column, after the gap.
void AppendName(Line& line, std::string_view name, const TableLayout& layout) {
  AppendRepeated(line, " ", kGap);
  AppendNameIn(line, name, layout.nameWidth, true);
}

// The label left-aligned, then the name in its column, every figure right-aligned in its
// column.
Line TableLine(const RowCells& cells, std::string_view name, const TableLayout& layout) {
  Line line(cells[0].View());
  AppendRepeated(line, " ", layout.widths[0] - ColumnsOf(cells[0].View()));
  if (layout.nameWidth > 0) AppendName(line, name, layout);
  for (std::size_t field = 1; field < kFields; ++field) {
    AppendRepeated(line, " ", kGap + layout.widths[field] - ColumnsOf(cells[field].View()));
    line.Append(cells[field].View());
  }
  return line;
}

// The bar of a row that costs `cost`, in half cells: the dearest row fills the bar's
// width, and a row that costs anything shows at least a half cell.
void AppendBar(Line& line, std::int32_t cost, const TableLayout& layout) {
  if (cost <= 0 || layout.dearest <= 0 || layout.barWidth == 0) return;
  const std::int64_t fullHalves = 2 * static_cast<std::int64_t>(layout.barWidth);
  std::int64_t halves = (cost * fullHalves + layout.dearest / 2) / layout.dearest;
  if (halves == 0) halves = 1;
  AppendRepeated(line, " ", kGap);
  AppendRepeated(line, kFullBlock, static_cast<std::size_t>(halves / 2));
  if (halves % 2 != 0) line.Append(kHalfBlock);
}

// "Note ZRK par mois du 01/03/92 au 31/05/92 (francs, TVA 18,6%)": the period in force,
// its dates as zentik.cfg or the command line writes them, each byte as its glyph, and
// the VAT rate of the TTC column, written as on the screen's bill.
Line TitleLine(const Rows& rows) {
  Line title(TitleOf(rows));
  AppendGlyphs(title, settings.startDate.text.View());
  title.Append(" au ");
  AppendGlyphs(title, settings.endDate.text.View());
  title.Append(" (francs, TVA ");
  title.Append(VatText(settings.vatRate).View());
  title.Append("%)");
  return title;
}

void EmitTable(Writer& out, const Rows& rows) {
  const TableLayout layout = LayOut(rows);
  PutLine(out, TitleLine(rows).View());
  PutLine(out, "");
  PutLine(out, TableLine(HeaderCells(rows), kNameHeader, layout).View());
  for (std::size_t row = 0; row < RowCount(rows); ++row) {
    const Totals figures = FiguresOfRow(rows, row);
    const std::string_view name = NameOfRow(rows, row);
    Line line = TableLine(TextCells(LabelOfRow(rows, row, OutputForm::Text), figures), name, layout);
    AppendBar(line, figures.totalCost, layout);
    PutLine(out, line.View());
    if (layout.namesBelow && !name.empty()) {
      Line below;
      AppendRepeated(below, " ", kNameBelowIndent);
      AppendNameIn(below, name, kLineWidthBesideNames - kNameBelowIndent, false);
      PutLine(out, below.View());
    }
  }
  Line rule;
  AppendRepeated(rule, kRule, layout.tableWidth);
  PutLine(out, rule.View());
  PutLine(out, TableLine(TextCells(Cell(kTextTotalLabel), totals), {}, layout).View());
}

// The table or its CSV, all written out.
void WriteTable(Writer& out, const Rows& rows, OutputForm form) {
  if (form == OutputForm::Csv)
    EmitCsv(out, rows);
  else
    EmitTable(out, rows);
  Flush(out);
}

// The note of a table of numbers that was full: how many calls went to "autres numéros".
void ReportOtherNumbers(const NumberSums& sums) {
  ReportLine note("plus de ");
  note.Append(FormatInteger(static_cast<std::int64_t>(kNumberCapacity), 0).View());
  note.Append(" numéros différents : les ");
  note.Append(FormatInteger(ChargedCalls(sums.otherNumbers), 0).View());
  note.Append(" communications des numéros suivants sont comptées ensemble sur la ligne « ");
  note.Append(kOtherNumbersLabel);
  note.Append(" »");
  AddReportLine(note);
}

}  // namespace

void WriteMonthTable(Writer& out, const MonthSums& sums, OutputForm form) {
  Rows rows;
  rows.kind = RowKind::Months;
  rows.months = &sums;
  WriteTable(out, rows, form);
}

void WriteYearTable(Writer& out, const MonthSums& sums, OutputForm form) {
  Rows rows;
  rows.kind = RowKind::Years;
  rows.months = &sums;
  WriteTable(out, rows, form);
}

void WriteNumberTable(Writer& out, const NumberSums& sums, const NumberNames& names, OutputForm form) {
  Rows rows;
  rows.kind = RowKind::Numbers;
  rows.numbers = &sums;
  rows.names = &names;
  WriteTable(out, rows, form);
  if (sums.numbersOverflowed) ReportOtherNumbers(sums);
}

void WriteDearestNumbers(Writer& out, const NumberSums& sums, const NumberNames& names, std::size_t most) {
  Rows rows;
  rows.kind = RowKind::Numbers;
  rows.numbers = &sums;
  rows.names = &names;
  rows.most = most;
  WriteTable(out, rows, OutputForm::Text);
  const std::size_t all = NumberRowCount(sums);
  if (all <= most) return;
  Line line("(");
  line.Append(FormatInteger(static_cast<std::int64_t>(all - most), 0).View());
  line.Append(all - most == 1 ? " autre ligne, " : " autres lignes, ");
  line.Append("que zentik --par-numero donne toutes)");
  PutLine(out, line.View());
  Flush(out);
}

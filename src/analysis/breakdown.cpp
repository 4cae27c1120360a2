// The tables of the breakdowns: a charged call goes into the row of its month by an
// index worked out from its date, or into the row of its number through the index of the
// numbers, open addressing with linear probing over a fixed array.
#include "analysis/breakdown.h"

#include <algorithm>
#include <string_view>

#include "run/run_end.h"
#include "text/cp437.h"

constinit Breakdown breakdown;

namespace {

constexpr auto kMonthOutsideReport = Cp437("mois d'une communication hors des années 1981 à 2080");

// ---- By month ----

// The row of `result`'s month. The charging's dates are all within 1981 to 2080, months
// 1 to 12; anything else would be outside the table, and ends the run rather than being
// written past it.
std::size_t MonthRowOf(const ChargeResult& result) {
  const std::int32_t index = (result.year - kFirstBreakdownYear) * 12 + (result.month - 1);
  if (index < 0 || index >= static_cast<std::int32_t>(kMonthCapacity) || result.month < 1 || result.month > 12)
    StopOnLimitExceeded(kMonthOutsideReport);
  return static_cast<std::size_t>(index);
}

void AddToMonth(const ChargeResult& result) {
  const std::size_t row = MonthRowOf(result);
  AddChargedCall(breakdown.months[row], result);
  breakdown.firstMonth = breakdown.anyMonth ? std::min(breakdown.firstMonth, row) : row;
  breakdown.lastMonth = breakdown.anyMonth ? std::max(breakdown.lastMonth, row) : row;
  breakdown.anyMonth = true;
}

// ---- By number ----

// Where the search for `number` begins in the index: the FNV-1a hash of its digits (a
// plain, well-spread hash of short texts), cut to the index's size, a power of two.
std::size_t FirstSlotOf(std::string_view number) {
  std::uint32_t hash = 2166136261u;
  for (char digit : number) hash = (hash ^ static_cast<unsigned char>(digit)) * 16777619u;
  return hash & (kNumberSlots - 1);
}

// The row of `number`, given one when it is new and the table has room; nullptr when the
// table is full and the number is not in it.
Totals* RowOfNumber(std::string_view number) {
  static_assert((kNumberSlots & (kNumberSlots - 1)) == 0, "the index's size is a power of two");
  static_assert(kNumberSlots > kNumberCapacity, "the index always keeps a free slot");
  std::size_t slot = FirstSlotOf(number);
  // The index keeps free slots, so the search ends at the number or at a free slot.
  while (breakdown.slots[slot] != 0) {
    NumberRow& row = breakdown.numbers[breakdown.slots[slot] - 1];
    if (row.number.View() == number) return &row.figures;
    slot = (slot + 1) & (kNumberSlots - 1);
  }
  if (breakdown.numberCount == kNumberCapacity) return nullptr;
  NumberRow& row = breakdown.numbers[breakdown.numberCount];
  row.number.Assign(number);
  row.figures = Totals{};
  breakdown.slots[slot] = static_cast<std::uint16_t>(++breakdown.numberCount);
  return &row.figures;
}

void AddToNumber(const CallRecord& call, const ChargeResult& result) {
  Totals* row = RowOfNumber(call.numberText.View());
  if (row == nullptr) {
    breakdown.numbersOverflowed = true;
    row = &breakdown.otherNumbers;
  }
  AddChargedCall(*row, result);
}

// The order of the numbers' table: the dearest first; at the same cost, by their digits
// as texts compare (a number that begins another comes before it).
bool ComesBefore(const NumberRow& a, const NumberRow& b) {
  if (a.figures.totalCost != b.figures.totalCost) return a.figures.totalCost > b.figures.totalCost;
  return a.number.View() < b.number.View();
}

}  // namespace

// Only the table of the breakdown asked for is emptied, so that the other one's pages are
// never touched: memory stays what one table needs.
void StartBreakdown(BreakdownKind kind) {
  breakdown.kind = kind;
  if (kind == BreakdownKind::ByMonth) breakdown.months.fill(Totals{});
  breakdown.anyMonth = false;
  breakdown.firstMonth = 0;
  breakdown.lastMonth = 0;
  if (kind == BreakdownKind::ByNumber) breakdown.slots.fill(0);
  breakdown.numberCount = 0;
  breakdown.otherNumbers = Totals{};
  breakdown.numbersOverflowed = false;
}

void AddToBreakdown(const CallRecord& call, const ChargeResult& result) {
  if (breakdown.kind == BreakdownKind::ByMonth)
    AddToMonth(result);
  else if (breakdown.kind == BreakdownKind::ByNumber)
    AddToNumber(call, result);
}

void SortNumbers() {
  std::sort(breakdown.numbers.begin(), breakdown.numbers.begin() + static_cast<std::ptrdiff_t>(breakdown.numberCount),
            ComesBefore);
}

std::int16_t YearOfMonthRow(std::size_t index) {
  return static_cast<std::int16_t>(kFirstBreakdownYear + static_cast<std::int16_t>(index / 12));
}

std::uint8_t MonthOfMonthRow(std::size_t index) { return static_cast<std::uint8_t>(index % 12 + 1); }

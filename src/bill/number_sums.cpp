// A charged call goes into the row of its number through the index of the numbers, open
// addressing with linear probing over a fixed array.
#include "bill/number_sums.h"

#include <algorithm>
#include <string_view>

namespace {

// Where the search for `number` begins in the index: the FNV-1a hash of its digits (a
// plain, well-spread hash of short texts), cut to the index's size, a power of two.
std::size_t FirstSlotOf(std::string_view number) {
  std::uint32_t hash = 2166136261u;
  for (char digit : number) hash = (hash ^ static_cast<unsigned char>(digit)) * 16777619u;
  return hash & (kNumberSlots - 1);
}

// The row of `number`, given one when it is new and the table has room; nullptr when the
// table is full and the number is not in it.
Totals* RowOfNumber(NumberSums& sums, std::string_view number) {
  static_assert((kNumberSlots & (kNumberSlots - 1)) == 0, "the index's size is a power of two");
  static_assert(kNumberSlots > kNumberCapacity, "the index always keeps a free slot");
  std::size_t slot = FirstSlotOf(number);
  // The index keeps free slots, so the search ends at the number or at a free slot.
  while (sums.slots[slot] != 0) {
    NumberRow& row = sums.numbers[sums.slots[slot] - 1];
    if (row.number.View() == number) return &row.figures;
    slot = (slot + 1) & (kNumberSlots - 1);
  }
  if (sums.numberCount == kNumberCapacity) return nullptr;
  NumberRow& row = sums.numbers[sums.numberCount];
  row.number.Assign(number);
  row.figures = Totals{};
  sums.slots[slot] = static_cast<std::uint16_t>(++sums.numberCount);
  return &row.figures;
}

// The order of the table: the dearest first; at the same cost, by their digits as texts
// compare (a number that begins another comes before it).
bool ComesBefore(const NumberRow& a, const NumberRow& b) {
  if (a.figures.totalCost != b.figures.totalCost) return a.figures.totalCost > b.figures.totalCost;
  return a.number.View() < b.number.View();
}

}  // namespace

void StartNumberSums(NumberSums& sums) {
  sums.slots.fill(0);
  sums.numberCount = 0;
  sums.otherNumbers = Totals{};
  sums.numbersOverflowed = false;
}

void AddToNumberSums(NumberSums& sums, const CallRecord& call, const ChargeResult& result) {
  Totals* row = RowOfNumber(sums, call.numberText.View());
  if (row == nullptr) {
    sums.numbersOverflowed = true;
    row = &sums.otherNumbers;
  }
  AddChargedCall(*row, result);
}

void SortNumberSums(NumberSums& sums) {
  std::sort(sums.numbers.begin(), sums.numbers.begin() + static_cast<std::ptrdiff_t>(sums.numberCount), ComesBefore);
}

std::size_t NumberRowCount(const NumberSums& sums) { return sums.numberCount + (sums.numbersOverflowed ? 1 : 0); }

const Totals& NumberRowFigures(const NumberSums& sums, std::size_t row) {
  return row < sums.numberCount ? sums.numbers[row].figures : sums.otherNumbers;
}

bool IsOtherNumbersRow(const NumberSums& sums, std::size_t row) { return row >= sums.numberCount; }

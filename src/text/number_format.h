// Writing numbers as the screens show them: integers right-aligned in a width, decimal
// numbers in fixed-point notation with "." and a number of decimals, rounded halves away
// from zero on the exact binary value. Results are held in place, never on the heap.
// May touch: nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/bounded_string.h"

// Room for any double in fixed-point notation with up to kMaxDecimals decimals
// (1e308 has 309 digits) and for the widest width asked for.
constexpr std::size_t kNumberTextCapacity = 330;
constexpr int kMaxDecimals = 15;

using NumberText = BoundedString<kNumberTextCapacity>;

// `value` right-aligned in `width` columns; width 0 gives no leading blank, and a number
// longer than the width takes the columns it needs.
NumberText FormatInteger(std::int64_t value, std::size_t width);

// `value` (0 to 99) in two digits after `text`: 03.
template <std::size_t N>
void AppendTwoDigits(BoundedString<N>& text, int value) {
  text.Append(static_cast<char>('0' + value / 10 % 10));
  text.Append(static_cast<char>('0' + value % 10));
}

// `value` rounded to `decimals` decimals (0 to kMaxDecimals; more are taken as
// kMaxDecimals), halves away from zero, in fixed-point notation with "." as the decimal
// point, right-aligned in at least `width` columns. A value that rounds to zero has no
// minus sign.
NumberText FormatFixed(double value, std::size_t width, int decimals);

// The nearest whole number, halves away from zero, of the value itself (2.5 gives 3,
// -2.5 gives -3).
double RoundHalfAway(double value);

// The time on line, `totalSeconds` from 0 on (the totals never go below it), as
// hours:minutes:seconds: the hours right-aligned in 4 columns with at least two digits,
// minutes and seconds in two digits each. Hours from 10,000 on take more columns.
BoundedString<16> DurationText(std::int32_t totalSeconds);

// The VAT rate as the bill shows it: two decimals, the point made a comma and trailing
// zeros dropped when the rate has two digits before the point (18,6; 19; 19,05), and left
// as it is otherwise (5.50; 0.00).
BoundedString<16> VatText(double vatRate);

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

// `value` rounded to `decimals` decimals (0 to kMaxDecimals; more are taken as
// kMaxDecimals), halves away from zero, in fixed-point notation with "." as the decimal
// point, right-aligned in at least `width` columns. A value that rounds to zero has no
// minus sign.
NumberText FormatFixed(double value, std::size_t width, int decimals);

// The nearest whole number, halves away from zero, of the value itself (2.5 gives 3,
// -2.5 gives -3).
double RoundHalfAway(double value);

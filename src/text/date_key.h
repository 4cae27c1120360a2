// Date keys: the two-digit year, month and day of a date text, in this order, so that
// two dates compare as texts (byte by byte; a shorter key that is a prefix sorts first).
// Because years have two digits, a range cannot run from one century into the next.
// May touch: nothing.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/bounded_string.h"

using DateKey = BoundedString<6>;

// Two characters each from the 1-based positions of year, month and day; fewer, or none,
// when `text` is too short to reach them.
DateKey MakeDateKey(std::string_view text, std::size_t yearAt, std::size_t monthAt, std::size_t dayAt);

// The key of a DD/MM/YY date: characters 7-8, 4-5 and 1-2.
DateKey DayMonthYearKey(std::string_view date);

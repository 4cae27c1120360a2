/*
 * Builds a sortable key by joining two-character slices of a date, year first: 31/12/99 gives
 * 991231.
 */
#include "text/date_key.h"

namespace {

// Up to two characters of `text` from 1-based `first`.
std::string_view TwoCharacters(std::string_view text, std::size_t first) {
  // Without this test, position 0 would wrap to a huge offset and substr would throw.
  if (first < 1 || first > text.size()) return {};
  return text.substr(first - 1, 2);
}

}  // namespace

DateKey MakeDateKey(std::string_view text, std::size_t yearAt, std::size_t monthAt, std::size_t dayAt) {
  DateKey key;
  key.Append(TwoCharacters(text, yearAt));
  key.Append(TwoCharacters(text, monthAt));
  key.Append(TwoCharacters(text, dayAt));
  return key;
}

DateKey DayMonthYearKey(std::string_view date) { return MakeDateKey(date, 7, 4, 1); }

// The decimal-number conversion. The grammar is checked here, character by character, so
// that no form outside it (inf, nan, hexadecimal, a comma) is ever accepted; the value of
// a text that passes is then taken by std::from_chars, which is exact and ignores locales.
#include "text/decimal_conversion.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t position) {
  while (position < text.size() && IsDigit(text[position])) ++position;
  return position;
}

DecimalConversion Failure(std::size_t index) { return DecimalConversion{0, index + 1}; }

// The exponent's value, saturated far beyond any double's range.
std::int64_t ExponentValue(std::string_view digits, bool negative) {
  std::int64_t value = 0;
  for (char c : digits) {
    if (value < 1'000'000'000) value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// For a number that from_chars found out of range: true when it is too large (rather
// than too small). The power of ten of the first significant digit decides.
bool TooLarge(std::string_view integerDigits, std::string_view fractionDigits, std::int64_t exponent) {
  std::size_t first = integerDigits.find_first_not_of('0');
  std::int64_t order;
  if (first != std::string_view::npos) {
    order = static_cast<std::int64_t>(integerDigits.size() - first) - 1;
  } else {
    std::size_t firstFraction = fractionDigits.find_first_not_of('0');
    order = -static_cast<std::int64_t>(firstFraction) - 1;
  }
  return order + exponent > 0;
}

}  // namespace

DecimalConversion ConvertDecimal(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size() && text[position] == ' ') ++position;
  std::size_t numberStart = position;
  bool negative = false;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
    negative = text[position] == '-';
    ++position;
  }
  std::size_t unsignedStart = position;
  position = SkipDigits(text, position);
  if (position == unsignedStart) return Failure(position);
  std::string_view integerDigits = text.substr(unsignedStart, position - unsignedStart);

  std::string_view fractionDigits;
  if (position < text.size() && text[position] == '.') {
    std::size_t fractionStart = ++position;
    position = SkipDigits(text, position);
    if (position == fractionStart) return Failure(position);
    fractionDigits = text.substr(fractionStart, position - fractionStart);
  }

  std::int64_t exponent = 0;
  if (position < text.size() && (text[position] == 'E' || text[position] == 'e')) {
    ++position;
    bool exponentNegative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
      exponentNegative = text[position] == '-';
      ++position;
    }
    std::size_t exponentStart = position;
    position = SkipDigits(text, position);
    if (position == exponentStart) return Failure(position);
    exponent = ExponentValue(text.substr(exponentStart, position - exponentStart), exponentNegative);
  }
  if (position != text.size()) return Failure(position);

  double magnitude = 0;
  const char* first = text.data() + unsignedStart;
  const char* last = text.data() + text.size();
  std::from_chars_result result = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    if (TooLarge(integerDigits, fractionDigits, exponent)) return Failure(numberStart);
    magnitude = 0;
  } else if (result.ec != std::errc() || result.ptr != last) {
    return Failure(numberStart);  // not reached: the grammar above is a subset of from_chars'
  }
  // A negative zero would show as "-0.00"; zero has no sign here.
  double value = negative ? -magnitude : magnitude;
  return DecimalConversion{value == 0 ? 0.0 : value, 0};
}

// The digits of a number line: the characters from column 39 on that are digits "0" to
// "9", in their order, at most the first 20. Pure functions of the bytes given.
#pragma once

#include <cstddef>

#include "text/bounded_string.h"

// KeepNumber reads this many bytes from the start of a line, past its end too.
constexpr std::size_t kNumberReach = 80;

// The digits of the line of `length` characters (at most 80) at `chars`, of which
// kNumberReach bytes are readable, into `number`.
void KeepNumber(const char* chars, std::size_t length, BoundedString<20>& number);

// KeepNumber without the byte shuffle, one digit at a time: what processors without
// SSSE3 run (and what the tests compare KeepNumber with).
void KeepNumberOneByOne(const char* chars, std::size_t length, BoundedString<20>& number);

// BoundedString<N>: a text of at most N bytes held in place, never on the heap.
// Assigning or appending past the capacity keeps the first N bytes. Characters are
// numbered from 1; asking for characters past the end gives fewer or none, never an error.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

template <std::size_t N>
struct BoundedString {
  std::size_t length = 0;
  std::array<char, N> chars{};

  BoundedString() = default;
  BoundedString(std::string_view text) { Assign(text); }  // NOLINT: implicit on purpose

  static constexpr std::size_t Capacity() { return N; }
  std::size_t Length() const { return length; }
  bool Empty() const { return length == 0; }
  std::string_view View() const { return {chars.data(), length}; }

  void Clear() { length = 0; }

  void Assign(std::string_view text) {
    length = 0;
    Append(text);
  }

  void Append(std::string_view text) {
    std::size_t room = N - length;
    std::size_t count = text.size() < room ? text.size() : room;
    for (std::size_t i = 0; i < count; ++i) chars[length + i] = text[i];
    length += count;
  }

  void Append(char c) {
    if (length < N) chars[length++] = c;
  }

  // The byte at 1-based `position`, or 0 when the text is shorter.
  unsigned char At(std::size_t position) const {
    if (position < 1 || position > length) return 0;
    return static_cast<unsigned char>(chars[position - 1]);
  }

  // Up to `count` characters from 1-based `first`; fewer or none past the end.
  std::string_view Copy(std::size_t first, std::size_t count) const {
    if (first < 1 || first > length) return {};
    std::size_t available = length - (first - 1);
    return {chars.data() + (first - 1), count < available ? count : available};
  }

  // Removes up to `count` characters from 1-based `first`; those after them move left.
  void Delete(std::size_t first, std::size_t count) {
    if (first < 1 || first > length) return;
    std::size_t available = length - (first - 1);
    if (count > available) count = available;
    for (std::size_t i = first - 1; i + count < length; ++i) chars[i] = chars[i + count];
    length -= count;
  }

  // Keeps the first `count` characters.
  void Truncate(std::size_t count) {
    if (count < length) length = count;
  }
};

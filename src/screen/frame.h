// DrawFrame: a rectangular border of single- or double-line box characters, optionally
// traced with a short pause after each character, with an optional title in its top edge.
// Touches only the console, through its operations (cursor, colours, cells, pauses).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Which box characters the border uses: DoubleLine the double line, SingleLine the single.
enum class FrameStyle : std::uint8_t { SingleLine = 1, DoubleLine = 2 };

// A title keeps at most its first 255 characters.
constexpr std::size_t kFrameTitleCapacity = 255;

// Draws the border of `height` rows by `width` columns with its top-left corner at
// (column, row), in frameFg on frameBg, as one clockwise stroke from the bottom-left
// corner (10 ms after each character when `animate` is 1), then the title with a blank
// on each side from column + 2 of the top edge, in titleFg on titleBg. A width of 80 and
// a height of 25 make a frame around the whole screen that never scrolls it. A column
// outside 1-80 or a row outside 1-24 draws nothing and leaves the colours as they were;
// otherwise the normal colours are in effect afterwards.
void DrawFrame(std::uint8_t column, std::uint8_t row, std::uint8_t height, std::uint8_t width,
               std::uint8_t frameFg, std::uint8_t frameBg, std::uint8_t titleFg,
               std::uint8_t titleBg, FrameStyle style, std::uint8_t animate,
               std::string_view title);

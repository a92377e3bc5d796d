// The shapes a skin's images are painted from: the digits of a font or of a seven-segment
// display, each in its cell; the colon between hours and minutes; the AM and PM marks.
#pragma once

#include "DigitFont.h"
#include "SkinLayout.h"

#include <optional>
#include <string_view>

// The font's digit centred on its ink in a cell; nothing when the font can't render it.
std::optional<Coverage> FontDigit(const DigitFont& font, const SkinLayout& layout, int digit);

// The segments of a seven-segment digit (0 to 9) in a cell: those lit for the digit, or,
// for AllSegments, every one.
constexpr int AllSegments = 10;
Coverage SegmentDigit(const SkinLayout& layout, int digit);

// The colon's two dots on back.png, round for font digits and leaning squares for segments.
Coverage Colon(const SkinLayout& layout, SkinDigits digits);

// "AM" or "PM" on the mark's cell, its ink's top at the cell's pad; nothing when the font
// can't render it.
std::optional<Coverage> Mark(const DigitFont& font, const SkinLayout& layout, std::u32string_view text);

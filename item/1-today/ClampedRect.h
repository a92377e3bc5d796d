// Sums of user-given lengths (offsets from the settings and skin files) are worked out in
// 64 bits and brought back to the 32-bit coordinates of windows and GDI here, so that no
// offset, however large, can overflow.
#pragma once

#include "platform/types.h"

#include <algorithm>
#include <cstdint>
#include <limits>

constexpr LONG ClampToLong(std::int64_t value)
{
    return static_cast<LONG>(
        std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// A rectangle of 64-bit coordinates, each clamped to the 32-bit range.
constexpr RECT ClampedRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    return { ClampToLong(left), ClampToLong(top), ClampToLong(right), ClampToLong(bottom) };
}

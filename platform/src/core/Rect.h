// Rectangle arithmetic for every service: right and bottom are exclusive, and a rectangle
// whose right is not past its left (or bottom past its top) is empty.
#pragma once

#include "platform/types.h"

#include <cstdint>

namespace Platform {

bool IsEmpty(const RECT& rect);

bool SameRect(const RECT& a, const RECT& b);

// The part both cover; (0, 0, 0, 0) when they don't overlap.
RECT Intersect(const RECT& a, const RECT& b);

// The smallest rectangle that covers both; an empty one adds nothing, and two empty ones
// give (0, 0, 0, 0).
RECT Bounding(const RECT& a, const RECT& b);

// Moved by (dx, dy); a coordinate that would leave the 32-bit range stops at its end.
RECT Offset(const RECT& rect, LONG dx, LONG dy);

bool Contains(const RECT& rect, POINT point);

// A rectangle of coordinates worked out in 64 bits, each brought into the 32-bit range.
RECT Clamped(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

} // namespace Platform

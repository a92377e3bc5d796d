// Rectangle arithmetic, clamped to LONG, so that a rectangle moved far off never wraps.
#include "Rect.h"

#include <algorithm>
#include <limits>

using namespace Platform;

namespace {

// The bounds are compared in 64 bits, so the narrowing cast only sees values that fit.
LONG ClampToLong(std::int64_t value)
{
    return static_cast<LONG>(
        std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

} // namespace

namespace Platform {

bool IsEmpty(const RECT& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

bool SameRect(const RECT& a, const RECT& b)
{
    // Coordinates are compared as they stand, so two empty rectangles at different places are not
    // the same.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    // With a gap the edges cross: spans 0..10 and 20..30 give left 20 and right 10, which IsEmpty
    // catches.
    RECT r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom) };
    return IsEmpty(r) ? RECT {} : r;
}

RECT Bounding(const RECT& a, const RECT& b)
{
    // Empty inputs go first, since min and max would stretch the result to their corners.
    if (IsEmpty(a))
        return IsEmpty(b) ? RECT {} : b;
    if (IsEmpty(b))
        return a;
    return { std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom) };
}

RECT Offset(const RECT& rect, LONG dx, LONG dy)
{
    // Widened before adding, so 2147483640 + 10 stops at 2147483647. Edges stop separately, so a
    // rectangle pushed past the range shrinks or becomes empty.
    return Clamped(std::int64_t { rect.left } + dx, std::int64_t { rect.top } + dy, std::int64_t { rect.right } + dx,
        std::int64_t { rect.bottom } + dy);
}

bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

RECT Clamped(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    return { ClampToLong(left), ClampToLong(top), ClampToLong(right), ClampToLong(bottom) };
}

} // namespace Platform

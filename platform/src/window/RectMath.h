// Rectangle arithmetic for the window system; right and bottom are exclusive.
#pragma once

#include "platform/types.h"

#include <algorithm>

inline bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

inline RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom) };
    return IsEmptyRect(r) ? RECT {} : r;
}

// The smallest rectangle that covers both; an empty one adds nothing.
inline RECT Bounding(const RECT& a, const RECT& b)
{
    if (IsEmptyRect(a))
        return b;
    if (IsEmptyRect(b))
        return a;
    return { std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom) };
}

inline RECT Offset(const RECT& r, LONG dx, LONG dy)
{
    return { r.left + dx, r.top + dy, r.right + dx, r.bottom + dy };
}

inline bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

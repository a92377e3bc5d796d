// The part of a window that is still to be painted.
#pragma once

#include "RectMath.h"

// One rectangle that grows to cover every invalidation, so that however many come, the
// window is painted once.
struct UpdateRegion {
    RECT Bounds {};
    bool Erase = false;

    bool IsEmpty() const { return IsEmptyRect(Bounds); }

    void Add(const RECT& rect, bool erase)
    {
        if (IsEmptyRect(rect))
            return;
        Bounds = Bounding(Bounds, rect);
        Erase = Erase || erase;
    }

    void Clear() { *this = {}; }
};

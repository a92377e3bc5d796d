// The part of a window that is still to be painted.
#pragma once

#include "core/Rect.h"

namespace Platform {

// One rectangle that grows to cover every invalidation, so that however many come, the
// window is painted once.
struct UpdateRegion {
    RECT Bounds {};
    bool Erase = false;

    // NOTE: qualified, since the member of the same name hides the toolkit's.
    bool IsEmpty() const { return Platform::IsEmpty(Bounds); }

    void Add(const RECT& rect, bool erase)
    {
        if (Platform::IsEmpty(rect))
            return;
        Bounds = Bounding(Bounds, rect);
        Erase = Erase || erase;
    }

    void Clear() { *this = {}; }
};

} // namespace Platform

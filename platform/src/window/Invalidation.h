// Marking parts of windows to be painted again.
#pragma once

#include "Window.h"

namespace Platform {

// Adds the part of screenRect that the window covers to its update region, and likewise
// for each of its descendants, since a parent's painting draws over its children.
void InvalidateTree(HWND window, const RECT& screenRect, bool erase);

// Marks, with erasing, whatever every window has under screenRect: the area that a
// hidden, moved or destroyed window uncovered.
void InvalidateScreenArea(const RECT& screenRect);

} // namespace Platform

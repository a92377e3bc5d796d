// Where a window lies on the screen, for GetDC.
#pragma once

#include "core/TestedInternals.h"

#include "platform/types.h"

namespace Platform {

// The screen position of the window's client origin, and the part of the screen it may
// draw on (its rectangle cut by its ancestors' and the screen's). False for a handle that
// names no live window.
PLATFORM_TESTED bool WindowScreenGeometry(HWND window, POINT& origin, RECT& clip);

} // namespace Platform

// Device contexts on the screen, for the window system's BeginPaint and GetDC.
#pragma once

#include "core/TestedInternals.h"

#include "platform/types.h"

namespace Platform {

// A device context that draws on the screen with its origin at origin (screen
// coordinates) and every drawing clipped to clip (screen coordinates). The caller owns it
// and frees it with CloseScreenContext. Null when memory runs out.
PLATFORM_TESTED HDC OpenScreenContext(POINT origin, const RECT& clip);
PLATFORM_TESTED void CloseScreenContext(HDC context);

// The same for a context that GetDC hands out and ReleaseDC frees. CloseWindowContext
// answers false for a handle that is no such context.
PLATFORM_TESTED HDC OpenWindowContext(POINT origin, const RECT& clip);
PLATFORM_TESTED bool CloseWindowContext(HDC context);

} // namespace Platform

// Invalidation reaches a window's children too, and what reaches a window being painted is
// kept for after its EndPaint.
#include "Invalidation.h"

namespace Platform {

void InvalidateTree(HWND handle, const RECT& screenRect, bool erase)
{
    Window* window = LiveWindow(handle);
    if (!window)
        return;
    RECT onScreen = ScreenRect(*window);
    RECT part = Offset(Intersect(screenRect, onScreen), -onScreen.left, -onScreen.top);
    if (IsEmpty(part))
        return;
    window->Update.Add(part, erase);
    // A paint in progress will replace Update when it ends, so the addition is kept here as well
    // to outlive it.
    if (window->InvalidatedDuringPaint)
        window->InvalidatedDuringPaint->Add(part, erase);
    for (HWND child : window->Children)
        InvalidateTree(child, screenRect, erase);
}

void InvalidateScreenArea(const RECT& screenRect)
{
    for (HWND top : TopLevelWindows())
        InvalidateTree(top, screenRect, true);
}

} // namespace Platform

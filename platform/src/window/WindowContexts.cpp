// GetDC and ReleaseDC: a window's part of the screen, or the whole screen for no window.
#include "WindowGeometry.h"
#include "gdi/ScreenContext.h"
#include "platform/gdi.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "screen/ScreenSurface.h"

using namespace Platform;

namespace {

bool GetDCFails = false;

} // namespace

namespace Testing {

void FailGetDC(bool fail)
{
    GetDCFails = fail;
}

} // namespace Testing

HDC GetDC(HWND window)
{
    if (GetDCFails) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    POINT origin { 0, 0 };
    RECT clip { 0, 0, ScreenSurface::The().Width(), ScreenSurface::The().Height() };
    // Replaces the whole-screen defaults. A hidden window succeeds too, with an empty clip.
    if (window && !WindowScreenGeometry(window, origin, clip)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return OpenWindowContext(origin, clip);
}

int ReleaseDC(HWND, HDC context)
{
    // The context alone decides; the window argument is ignored.
    return CloseWindowContext(context) ? 1 : 0;
}

// The X11 display module, today-x11.so: the window and the desktop on Xlib alone.
#include "DesktopScreen.h"
#include "DisplayEntries.h"
#include "X11Screen.h"

extern "C" [[gnu::visibility("default")]] void TodayOpenWindow(
    std::optional<int> zoom, Result<std::unique_ptr<ScreenBackend>>& opened)
{
    HandOver(X11Screen::Open(zoom), opened);
}

extern "C" [[gnu::visibility("default")]] void TodayOpenDesktop(
    const std::optional<DesktopPlace>& place, int zoom, Result<std::unique_ptr<DesktopBackend>>& opened)
{
    HandOver(DesktopScreen::Open(place, zoom), opened);
}

// Each entry has the type the program calls it by.
static_assert(std::is_same_v<decltype(TodayOpenWindow), OpenWindowEntry>);
static_assert(std::is_same_v<decltype(TodayOpenDesktop), OpenDesktopEntry>);

// The SDL display module, today-sdl.so: the window where there is no X11 display to show it
// on, and the SDL libraries with it, which no other command maps.
#include "DisplayEntries.h"
#include "SdlScreen.h"

extern "C" [[gnu::visibility("default")]] void TodayOpenWindow(
    std::optional<int> zoom, Result<std::unique_ptr<ScreenBackend>>& opened)
{
    HandOver(SdlScreen::Open(zoom), opened);
}

static_assert(std::is_same_v<decltype(TodayOpenWindow), OpenWindowEntry>);

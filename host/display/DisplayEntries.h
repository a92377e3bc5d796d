// What each display module exports, with C linkage and by these names, so that the program
// maps a display's libraries (Xlib, SDL and theirs) only when it shows a window: a snapshot
// or an install maps none. The modules are built with the program and its compiler, and
// pass its own types.
#pragma once

#include "DesktopBackend.h"
#include "DesktopPlace.h"
#include "Result.h"
#include "ScreenBackend.h"

#include <memory>
#include <optional>
#include <utility>

// The Today screen in a window; the module's file names (X11Screen's and SdlScreen's).
using OpenWindowEntry = void(std::optional<int> zoom, Result<std::unique_ptr<ScreenBackend>>& opened);
inline constexpr const char* OpenWindowName = "TodayOpenWindow";
inline constexpr const char* X11ModuleFile = "today-x11.so";
inline constexpr const char* SdlModuleFile = "today-sdl.so";

// Each item on the desktop (DesktopScreen's), from the X11 module.
using OpenDesktopEntry
    = void(const std::optional<DesktopPlace>& place, int zoom, Result<std::unique_ptr<DesktopBackend>>& opened);
inline constexpr const char* OpenDesktopName = "TodayOpenDesktop";

// Hands what a back end's Open answered to the program, in the type the entry gives it.
template <typename Backend, typename Screen>
void HandOver(Result<std::unique_ptr<Screen>> screen, Result<std::unique_ptr<Backend>>& opened)
{
    if (screen)
        opened = std::unique_ptr<Backend>(std::move(*screen));
    else
        opened = Failure { screen.Error() };
}

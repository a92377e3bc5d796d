// The desktop's back end as the program sees it (DesktopScreen, in the X11 display module):
// a screen back end that shows each item in a window of its own, and takes the screen whose
// items they are.
#pragma once

#include "ScreenBackend.h"
#include "screen/Background.h"
#include "screen/TodayScreen.h"

#include <cstdint>
#include <vector>

class DesktopBackend : public ScreenBackend {
public:
    // The screen whose items it shows, and the background that screen answers the items'
    // watermark requests with, which the desktop paints black and white from now on (both
    // outlive this); own is the host's own background (the screen's pixels, 0x00RRGGBB),
    // shown where the desktop has none. Before the first Show.
    virtual void Attach(TodayScreen& screen, Background& seeThrough, std::vector<std::uint32_t> own) = 0;
};

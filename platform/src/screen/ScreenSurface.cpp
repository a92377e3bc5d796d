// The screen's pixels and the area drawn on since the host last took it; the top byte is
// cleared only where something drew, as the host reads them.
#include "ScreenSurface.h"

#include <algorithm>
#include <utility>

using namespace Platform;

namespace {

// Grows area to hold more as well; an empty area holds nothing.
void Grow(RECT& area, const RECT& more)
{
    // Without this test, an empty { 0, 0, 0, 0 } would pull the union to the origin: joined with {
    // 10, 10, 20, 20 } it would give { 0, 0, 20, 20 }.
    if (area.right <= area.left || area.bottom <= area.top)
        area = more;
    else
        area = { std::min(area.left, more.left), std::min(area.top, more.top), std::max(area.right, more.right),
            std::max(area.bottom, more.bottom) };
}

} // namespace

namespace Platform {

ScreenSurface& ScreenSurface::The()
{
    static ScreenSurface screen;
    return screen;
}

ScreenSurface::ScreenSurface()
{
    Reset(Device::ScreenSettings {});
}

void ScreenSurface::Reset(const Device::ScreenSettings& settings)
{
    CurrentSettings = settings;
    // A negative size becomes 0 here, as the cast to size_t below would turn it into a huge count.
    CurrentSettings.Width = std::max(settings.Width, 0);
    CurrentSettings.Height = std::max(settings.Height, 0);
    // This may move the pixels, so a pointer got from Pixels() or ReadPixels() earlier must not be
    // used after a reset.
    PixelData.assign(static_cast<std::size_t>(CurrentSettings.Width) * CurrentSettings.Height, 0);
    Unmasked = {};
    Changed = { 0, 0, CurrentSettings.Width, CurrentSettings.Height };
    // An empty area adds nothing to either rectangle; the call is made for the step in Generation.
    MarkChanged(RECT {});
}

void ScreenSurface::MarkChanged(const RECT& area)
{
    // Counted before the clipping, so an empty or off-screen area advances it too; Reset relies on
    // that.
    ++Generation;
    // ReadPixels indexes the pixels by these bounds unchecked, so they must stay on the screen: at
    // a width of 240, left -5 and right 300 become 0 and 240.
    RECT touched { std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, Width()),
        std::min<LONG>(area.bottom, Height()) };
    if (touched.right <= touched.left || touched.bottom <= touched.top)
        return;
    // The two areas grow together but are emptied apart, Unmasked by ReadPixels and Changed by
    // TakeChanges, so neither reader loses what the other has taken.
    Grow(Unmasked, touched);
    Grow(Changed, touched);
}

RECT ScreenSurface::TakeChanges()
{
    return std::exchange(Changed, RECT {});
}

const std::uint32_t* ScreenSurface::ReadPixels()
{
    for (LONG y = Unmasked.top; y < Unmasked.bottom; ++y) {
        std::uint32_t* row = PixelData.data() + static_cast<std::size_t>(y) * Width();
        for (LONG x = Unmasked.left; x < Unmasked.right; ++x)
            row[x] &= 0x00FFFFFF;
    }
    Unmasked = {};
    return PixelData.data();
}
} // namespace Platform

namespace Device {

void SetScreen(const ScreenSettings& settings)
{
    ScreenSurface::The().Reset(settings);
}

ScreenSettings Screen()
{
    return ScreenSurface::The().Settings();
}

const std::uint32_t* ScreenPixels()
{
    return ScreenSurface::The().ReadPixels();
}

std::uint64_t ScreenGeneration()
{
    return ScreenSurface::The().ChangeGeneration();
}

RECT TakeScreenChanges()
{
    return ScreenSurface::The().TakeChanges();
}

} // namespace Device

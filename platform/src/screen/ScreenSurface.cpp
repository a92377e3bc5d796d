#include "ScreenSurface.h"

#include <algorithm>

using namespace Platform;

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
    CurrentSettings.Width = std::max(settings.Width, 0);
    CurrentSettings.Height = std::max(settings.Height, 0);
    PixelData.assign(static_cast<std::size_t>(CurrentSettings.Width) * CurrentSettings.Height, 0);
    Unmasked = {};
    MarkChanged(RECT {});
}

void ScreenSurface::MarkChanged(const RECT& area)
{
    ++Generation;
    RECT touched { std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, Width()),
        std::min<LONG>(area.bottom, Height()) };
    if (touched.right <= touched.left || touched.bottom <= touched.top)
        return;
    if (Unmasked.right <= Unmasked.left)
        Unmasked = touched;
    else
        Unmasked = { std::min(Unmasked.left, touched.left), std::min(Unmasked.top, touched.top),
            std::max(Unmasked.right, touched.right), std::max(Unmasked.bottom, touched.bottom) };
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

} // namespace Device

#include "ScreenSurface.h"

#include <algorithm>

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
    MarkChanged();
}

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
    return ScreenSurface::The().Pixels();
}

std::uint64_t ScreenGeneration()
{
    return ScreenSurface::The().ChangeGeneration();
}

} // namespace Device

// The device's screen: its settings and its pixels, which GDI draws into.
#pragma once

#include "platform/device.h"

#include <cstdint>
#include <vector>

class ScreenSurface {
public:
    // The one screen of the process.
    static ScreenSurface& The();

    const Device::ScreenSettings& Settings() const { return CurrentSettings; }
    void Reset(const Device::ScreenSettings& settings);

    // Row by row, Width() pixels each, 0x00RRGGBB; the stride is Width() * 4 bytes.
    std::uint32_t* Pixels() { return PixelData.data(); }
    int Width() const { return CurrentSettings.Width; }
    int Height() const { return CurrentSettings.Height; }

    // Called by whatever drew on the screen.
    void MarkChanged() { ++Generation; }
    std::uint64_t ChangeGeneration() const { return Generation; }

private:
    ScreenSurface();

    Device::ScreenSettings CurrentSettings;
    std::vector<std::uint32_t> PixelData;
    std::uint64_t Generation = 0;
};

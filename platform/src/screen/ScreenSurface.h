// The device's screen: its settings and its pixels, which GDI draws into.
#pragma once

#include "platform/device.h"

#include <cstdint>
#include <vector>

namespace Platform {

class ScreenSurface {
public:
    // The one screen of the process.
    static ScreenSurface& The();

    const Device::ScreenSettings& Settings() const { return CurrentSettings; }
    void Reset(const Device::ScreenSettings& settings);

    // Row by row, Width() pixels each; the stride is Width() * 4 bytes. What draws here may
    // leave any value in a pixel's top byte, as pixman does: it reports the area with
    // MarkChanged.
    std::uint32_t* Pixels() { return PixelData.data(); }
    // The same pixels for readers, each 0x00RRGGBB: the top bytes are cleared here, once per
    // change, rather than after every drawing call.
    const std::uint32_t* ReadPixels();
    int Width() const { return CurrentSettings.Width; }
    int Height() const { return CurrentSettings.Height; }

    // Called by whatever drew on the screen, with the area it drew on (screen coordinates).
    void MarkChanged(const RECT& area);
    std::uint64_t ChangeGeneration() const { return Generation; }
    // The area drawn on since the last call, all of the screen after a reset.
    RECT TakeChanges();

private:
    ScreenSurface();

    Device::ScreenSettings CurrentSettings;
    std::vector<std::uint32_t> PixelData;
    std::uint64_t Generation = 0;
    // Where top bytes may be set since the last read; empty when none.
    RECT Unmasked {};
    // Where it was drawn on since the host last took it.
    RECT Changed {};
};

} // namespace Platform

// Any bytes as the settings file "\Temp\Ovalmere.txt" (no registry value points elsewhere),
// loaded from the defaults each time.
#include "2-settings/ClockSettings.h"
#include "FuzzDevice.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteFuzzFile("Temp/Ovalmere.txt", data, size);
    Settings = ClockSettings {};
    LONG top = 0;
    LONG bottom = 0;
    LoadSettings(top, bottom);
    // A file that was read gives one command per cell, up to the bound; one that wasn't
    // (empty, say) leaves the defaults' none.
    long long cells = std::clamp(static_cast<long long>(Settings.Row) * Settings.Column, 0LL, MaxTapCells);
    if (!Settings.TapCommands.empty() && Settings.TapCommands.size() != static_cast<std::size_t>(cells))
        __builtin_trap();
    return 0;
}

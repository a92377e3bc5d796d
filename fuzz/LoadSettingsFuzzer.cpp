// Any bytes as the settings file "\Temp\Ovalmere.txt" (no registry value points elsewhere),
// loaded from the defaults each time.
#include "2-settings/ClockSettings.h"
#include "FuzzDevice.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteFuzzFile("Temp/Ovalmere.txt", data, size);
    Settings = ClockSettings {};
    LONG top = 0;
    LONG bottom = 0;
    LoadSettings(top, bottom);
    long long cells = static_cast<long long>(Settings.Row) * Settings.Column;
    if (Settings.TapCommands.size() > static_cast<std::size_t>(MaxTapCells)
        || (cells >= 1 && cells <= MaxTapCells && Settings.TapCommands.size() != static_cast<std::size_t>(cells)))
        __builtin_trap();
    return 0;
}

// The device's controls, for the host and for tests: where its file system lives, its
// clock and its screen. The item never calls these.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace Device {

// The folder that holds the device's file system: the root set last, else
// $XDG_DATA_HOME/today/device, else ~/.local/share/today/device. Setting it does not
// create it.
void SetRoot(const std::filesystem::path& root);
const std::filesystem::path& Root();
std::filesystem::path DefaultRoot();

// Maps a device path ("\Program Files\Clock\clock.txt") to the host path inside the root.
// '\' and '/' both separate names; empty names and "." are skipped; ".." goes up but never
// above the root. Each name is matched among the folder's entries without regard to case,
// an exact match first; a name that matches nothing is kept as written, so the result
// can name a file that is yet to be created.
std::filesystem::path HostPath(std::u16string_view devicePath);

// The local time that GetLocalTime reports. Pinned, it stays at the given time; started,
// it runs on from the given time at the real clock's pace; by default it is the system
// clock in the local time zone. The day of the week is worked out from the date.
void PinClock(const SYSTEMTIME& localTime);
void StartClockAt(const SYSTEMTIME& localTime);
void UseSystemClock();

// Reads "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" as a local time, with its day of the
// week. Nothing for any other text or a date or time that doesn't exist.
std::optional<SYSTEMTIME> ParseTime(std::string_view text);

// The device's screen. Changing it clears the screen's pixels to black.
struct ScreenSettings {
    int Width = 240;
    int Height = 320;
    int DpiX = 96;
    int DpiY = 96;
};
void SetScreen(const ScreenSettings& settings);
ScreenSettings Screen();

// The screen's pixels, row by row from the top, each 0x00RRGGBB. Valid until the screen
// is set again.
const std::uint32_t* ScreenPixels();

// Grows each time something draws on the screen, so that a host can tell that it changed.
std::uint64_t ScreenGeneration();

} // namespace Device

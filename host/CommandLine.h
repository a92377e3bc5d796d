// The command line of `today`: its commands and options, read and checked.
#pragma once

#include "Result.h"
#include "display/DesktopPlace.h"
#include "install/AutostartEntry.h"

#include "platform/device.h"
#include "platform/types.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TodayCommand { Run, Desktop, Snapshot, Install, Remove, Help, Version };

struct TodayOptions {
    TodayCommand Command = TodayCommand::Run;
    std::optional<std::filesystem::path> Root;
    Device::ScreenSettings Screen;
    std::optional<SYSTEMTIME> Time;
    std::optional<std::filesystem::path> Wallpaper;
    std::filesystem::path Output; // snapshot FILE; "-" is standard output
    std::filesystem::path Library; // install LIB
    std::optional<std::string> Name; // install --name
    std::string Item; // remove NAME
    std::optional<Autostart> StartWithSession; // run --autostart on|off: write or remove the entry, and exit
    std::optional<POINT> Press; // snapshot: held while rendering
    std::vector<POINT> Taps; // snapshot: pressed and released first, in order
    std::optional<int> Zoom; // run, desktop: window pixels per screen pixel; none: what fits the display, 1
    std::optional<DesktopPlace> Place; // desktop --at: where the first item goes; none: where each was left
    bool FollowFiles = true; // run, desktop: initialise items again when their files change (--no-reload)
};

// Reads the arguments (without the program's name). Options go before or after the command,
// as "--option value" or "--option=value"; a value that starts with "--" needs the second
// form, so that a missing value is not taken from the next option. Checks what can be checked before anything runs:
// values in range, points on the screen, options that belong to the command, files that
// must exist (the wallpaper, the library, the snapshot's folder, the root of run and
// snapshot). The options, or what was wrong in one line without the program's name.
Result<TodayOptions> ParseCommandLine(const std::vector<std::string_view>& arguments);

extern const char* const TodayUsage;
extern const char* const TodayVersion;

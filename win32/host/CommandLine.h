// today-win32's command line: the item library to load, the screen to show it on, and the
// PNG file to write.
#pragma once

#include "Result.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern const char* const HostUsage;

struct HostOptions {
    bool Help = false; // --help: print HostUsage, nothing else
    std::wstring Dll; // the item library to load
    std::wstring DllValue; // the registry's "DLL" value for the item: where it finds its files
    std::wstring Background; // a PNG of the screen's size, painted behind the items
    SIZE Screen { 240, 320 }; // the display must be this size
    std::optional<int> Dpi; // the dots per inch the display must have; none: any
    std::optional<SYSTEMTIME> Time; // the pinned clock; none: the real one
    std::vector<POINT> Taps; // screen points, pressed and released in this order
    std::optional<POINT> Press; // a screen point where the stylus is held while rendering
    std::wstring Output; // the PNG file to write
};

// The options of arguments (without the program's name), or one line saying which argument
// is wrong and why. --dll, --dll-value and --background are required, and one FILE; a tap
// or press off the screen is refused.
Result<HostOptions> ParseCommandLine(const std::vector<std::wstring_view>& arguments);

// What the Today screen's windows are known by on the desktop: the class that the menu
// entry's StartupWMClass names, and the icon the package installs.
#pragma once

#include <filesystem>
#include <optional>

// WM_CLASS: the instance and the class.
constexpr const char* WindowInstanceName = "today";
constexpr const char* WindowClassName = "Today";

// The icon's PNG for a window: where `cmake --install` or the package put it beside the
// program (<prefix>/share/icons/...), else where the build tree keeps it; none when neither
// is there.
std::optional<std::filesystem::path> WindowIconFile();

#include "device/DevicePath.h"
#include "platform/device.h"

#include <cstdlib>
#include <optional>

using namespace Platform;

namespace Platform {

namespace fs = std::filesystem;
} // namespace Platform

namespace {

std::optional<fs::path>& ChosenRoot()
{
    static std::optional<fs::path> root;
    return root;
}

} // namespace

namespace Device {

void SetRoot(const fs::path& root)
{
    ChosenRoot() = root;
}

fs::path DefaultRoot()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return fs::path(data) / "today" / "device";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "today" / "device";
}

const fs::path& Root()
{
    if (!ChosenRoot())
        ChosenRoot() = DefaultRoot();
    return *ChosenRoot();
}

fs::path HostPath(std::u16string_view devicePath)
{
    return ResolveDevicePath(devicePath).Host;
}

} // namespace Device

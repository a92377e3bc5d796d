// Where the device root lies on the host, and the one descriptor of it that every walk of a
// device path starts from.
#include "device/DevicePath.h"
#include "platform/device.h"

#include <cstdlib>
#include <fcntl.h>
#include <mutex>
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

struct HeldFolder {
    std::mutex Guard;
    FileDescriptor Folder;
};

HeldFolder& HeldRoot()
{
    static HeldFolder held;
    return held;
}

} // namespace

// The descriptor is only lent: HeldRoot keeps owning it, so callers must not close it.
int Platform::RootFolder()
{
    HeldFolder& held = HeldRoot();
    const std::lock_guard lock(held.Guard);
    // A failed open leaves Folder empty, so the next call tries again. Device::Root runs with
    // Guard held and must not lock it.
    if (!held.Folder)
        held.Folder = FileDescriptor(::open(Device::Root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return held.Folder.Get();
}

namespace Device {

void SetRoot(const fs::path& root)
{
    HeldFolder& held = HeldRoot();
    const std::lock_guard lock(held.Guard);
    ChosenRoot() = root;
    // The assignment swaps, so the temporary takes the old descriptor and closes it here; the next
    // RootFolder opens the new root.
    held.Folder = FileDescriptor();
}

fs::path DefaultRoot()
{
    // A variable set to an empty string counts as unset. Without HOME too, the path is relative to
    // the working directory.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return fs::path(data) / "today" / "device";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "today" / "device";
}

const fs::path& Root()
{
    // The default is worked out once and kept, so later environment changes don't move the root.
    if (!ChosenRoot())
        ChosenRoot() = DefaultRoot();
    return *ChosenRoot();
}

fs::path HostPath(std::u16string_view devicePath)
{
    return ResolveDevicePath(devicePath).Host;
}

} // namespace Device

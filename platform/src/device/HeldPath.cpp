// Device paths held for the host and for tests by the folder of their last name, so that a
// later open reaches the file that was found, whatever was renamed meanwhile.
#include "device/DevicePath.h"
#include "platform/device.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

using namespace Platform;

namespace Device {

// Ties an open folder descriptor to the last name in it, so that Open looks up that one name and
// no folder above it again. HoldPath and MakeFolder fill it from a resolved DeviceLocation, whose
// descriptor passes to the HeldPath and is closed with it; -1 marks one that holds no folder.
HeldPath::HeldPath(int folder, std::string name, bool exists, std::filesystem::path host)
    : FolderDescriptor(folder)
    , LastName(std::move(name))
    , Present(exists)
    , HostPlace(std::move(host))
{
}

HeldPath::~HeldPath()
{
    if (FolderDescriptor >= 0)
        ::close(FolderDescriptor);
}

HeldPath::HeldPath(HeldPath&& other) noexcept
    : FolderDescriptor(std::exchange(other.FolderDescriptor, -1))
    , LastName(std::move(other.LastName))
    , Present(other.Present)
    , HostPlace(std::move(other.HostPlace))
{
}

HeldPath& HeldPath::operator=(HeldPath&& other) noexcept
{
    // Swapping leaves the folder held before to other, whose destructor closes it, and makes a
    // move onto itself harmless.
    std::swap(FolderDescriptor, other.FolderDescriptor);
    std::swap(LastName, other.LastName);
    std::swap(Present, other.Present);
    std::swap(HostPlace, other.HostPlace);
    return *this;
}

int HeldPath::Open(int flags, mode_t mode) const
{
    if (FolderDescriptor < 0) {
        errno = ENOENT;
        return -1;
    }
    // O_NOFOLLOW refuses a last name that is a symbolic link, which could lead out of the held
    // folder.
    return ::openat(FolderDescriptor, LastName.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

HeldPath HoldPath(std::u16string_view devicePath, MissingFolders folders)
{
    DeviceLocation location
        = folders == MissingFolders::Make ? ResolveMakingFolders(devicePath) : ResolveDevicePath(devicePath);
    return HeldPath(location.Folder.Release(), std::move(location.Name), location.Exists, std::move(location.Host));
}

int OpenPath(std::u16string_view devicePath, int flags, mode_t mode)
{
    return OpenDevicePath(devicePath, flags, mode).Release();
}

HeldPath MakeFolder(std::u16string_view devicePath, bool* made)
{
    DeviceLocation location = MakeDeviceFolder(devicePath);
    if (made)
        *made = location.Made;
    if (location.Error != ERROR_SUCCESS) {
        // Building the empty result may change errno, so it is kept across that for the caller to
        // read.
        int error = errno;
        HeldPath none(-1, {}, false, std::move(location.Host));
        errno = error;
        return none;
    }
    return HeldPath(location.Folder.Release(), std::move(location.Name), true, std::move(location.Host));
}

std::string DescriptorPath(int descriptor)
{
    // Descriptor 5 gives "/proc/self/fd/5", which means this file only within this process and
    // while 5 stays open.
    return "/proc/self/fd/" + std::to_string(descriptor);
}

} // namespace Device

/*
 * Gives callers device folders and files as open descriptors, or a one-line reason. InDevice and
 * FolderInDevice tell two failures apart: an empty host path means a link loop, and a missing
 * descriptor is explained by errno. HashAt works from a folder's descriptor.
 */
#include "HeldInDevice.h"
#include "InstallManifest.h"

#include "platform/wide.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

Result<Device::HeldPath> InDevice(std::string_view verb, std::u16string_view devicePath, Device::MissingFolders folders)
{
    Device::HeldPath held = Device::HoldPath(devicePath, folders);
    if (held.Host().empty())
        return Failure { std::string(verb) + ": " + WideToUtf8(devicePath)
            + " leads nowhere in the device (a link on the way loops)" };
    if (held.Folder() < 0)
        return Failure { "cannot make " + held.Host().parent_path().string() + ": " + std::strerror(errno) };
    return held;
}

Result<OwnedFolder> FolderInDevice(std::string_view verb, std::u16string_view devicePath, std::filesystem::path& path)
{
    Device::HeldPath held = Device::MakeFolder(devicePath);
    path = held.Host();
    if (path.empty())
        return Failure { std::string(verb) + ": " + WideToUtf8(devicePath)
            + " leads nowhere in the device (a link on the way loops)" };
    OwnedFolder folder(held.Open(O_PATH | O_DIRECTORY));
    if (!folder)
        return Failure { "cannot make " + path.string() + ": " + std::strerror(errno) };
    return folder;
}

std::optional<std::uint64_t> HashAt(int folder, const std::string& name)
{
    // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a FIFO with no writer from
    // blocking before fstat can turn it down.
    OwnedFolder file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status { };
    if (!file || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // Hashed through the descriptor just checked, so a file put under the name meanwhile isn't
    // read instead.
    return HashOfFile(Device::DescriptorPath(file.Get()));
}

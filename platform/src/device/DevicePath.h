// Resolving device paths inside the device root, so that neither a name nor a symbolic link
// leads out of it.
#pragma once

#include "device/FileDescriptor.h"
#include "platform/types.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace Platform {

// Where a device path leads. Names are matched without regard to case (an exact match
// first); a symbolic link is followed as if the root were the whole file system: an
// absolute target counts from the root and ".." stops at it, so no link leads out.
struct DeviceLocation {
    // ERROR_SUCCESS when the folder that holds Name is there; ERROR_PATH_NOT_FOUND when a
    // folder on the way is missing or is no folder; ERROR_FILE_NOT_FOUND (last name) or
    // ERROR_PATH_NOT_FOUND (a folder) when a link can't be resolved (a loop, too long).
    DWORD Error = ERROR_SUCCESS;
    // The folder that holds Name (opened with O_PATH), when Error is ERROR_SUCCESS.
    FileDescriptor Folder;
    // The last name as found in Folder, or as written when it is missing; "." when the
    // path names Folder itself.
    std::string Name;
    // The same place as a host path through no link below the root: the names found, and
    // those missing as written. Empty when a link can't be resolved.
    std::filesystem::path Host;
    // Name is there (as anything but a link).
    bool Exists = false;
    // MakeDeviceFolder made Name.
    bool Made = false;
};

// The device root, opened with O_PATH and held from its first use, as a chroot holds its
// root: every path is resolved from the same folder without opening it again, and
// Device::SetRoot lets it go. -1 when the root can't be opened (tried again next call).
int RootFolder();

DeviceLocation ResolveDevicePath(std::u16string_view devicePath);

// The same, with the folders that are missing on the way to the last name made, each inside
// the folder the walk holds.
DeviceLocation ResolveMakingFolders(std::u16string_view devicePath);

// Opens the entry at a device path with open(2)'s flags (O_CREAT creates it where the
// location above says). A descriptor, or an empty one with the reason set for
// GetLastError (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND as for the location) and in
// errno (ENOENT for either, or the open's own).
FileDescriptor OpenDevicePath(std::u16string_view devicePath, int flags, mode_t mode);
// The same for a file, as CreateFileW opens one: a folder (or anything else that is no
// regular file) opens on Linux, but it is no file on the device, and is refused with
// ERROR_ACCESS_DENIED. status, when given, receives what fstat(2) tells of the file.
FileDescriptor OpenDeviceFile(std::u16string_view devicePath, int flags, mode_t mode, struct stat* status = nullptr);

// Opens the location's Name in its Folder with open(2)'s flags, O_NOFOLLOW and O_CLOEXEC
// added, so that what opens is the entry the walk found and never a link put in its place
// since (that fails with ELOOP; with O_PATH it opens the link itself, which fstat tells).
// Empty, with errno and GetLastError set, as OpenDevicePath.
FileDescriptor OpenLocation(const DeviceLocation& location, int flags, mode_t mode);

// Where a device path leads, as ResolveDevicePath says, with the folders that are missing
// on the way made, each inside the folder the walk holds, the last one too. When the folder
// can't be had, Error is not ERROR_SUCCESS (or Name is no folder) and errno tells why
// (ENOTDIR when a name on the way is no folder).
DeviceLocation MakeDeviceFolder(std::u16string_view devicePath);

// The device's error code for an errno value of a file call.
DWORD ErrorFromErrno(int error);

} // namespace Platform

// The device's folders and files as install and remove hold them: found once through the
// platform, then used through the descriptor that was found, never looked up again.
#pragma once

#include "Result.h"
#include "StagingFolder.h"

#include "platform/device.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A device path held as the platform resolves it, the folders missing on the way made when
// asked; a path that can't be had inside the device (a link on the way loops) is a failure
// naming the command (verb, "install") and the path, never a place to write to.
Result<Device::HeldPath> InDevice(
    std::string_view verb, std::u16string_view devicePath, Device::MissingFolders folders);

// The folder at a device path, made when missing, held open (O_PATH); path gets its host
// path, for messages. It or a one-line reason.
Result<OwnedFolder> FolderInDevice(std::string_view verb, std::u16string_view devicePath, std::filesystem::path& path);

// The hash of the regular file of that name in the folder held (descriptor), as HashOfFile
// gives it, without following a link; nothing when there is no such file.
std::optional<std::uint64_t> HashAt(int folder, const std::string& name);

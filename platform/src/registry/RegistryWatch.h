// Tells, with one read of an inotify descriptor in place of a stat of "registry.reg"'s
// path, that nothing in the device root changed since the file was last looked at: a
// registry call on an unchanged file then costs the cheapest system call there is.
#pragma once

#include "device/FileDescriptor.h"

#include <filesystem>

namespace Platform {

class RegistryWatch {
public:
    // Nothing in the folder was written, made, removed, moved or touched since the last
    // Follow, nor was the folder itself removed or moved. False while nothing is followed
    // (the folder is missing, inotify can't be had): then only a look at the file tells.
    bool Unchanged();
    // Follows the folder from now on, once the process has run on for a second (before,
    // Unchanged stays false); called before the look at the file that Unchanged then vouches
    // for, so that no change slips between the two.
    void Follow(const std::filesystem::path& folder);

private:
    FileDescriptor Notify;
    bool Following = false;
};

} // namespace Platform

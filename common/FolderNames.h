// Listing a folder that is held open, so that what is listed is that folder, not whatever
// its path leads to by now.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

// The names in the folder, "." and ".." left out; none when it can't be listed.
inline std::vector<std::string> NamesIn(int folder)
{
    std::vector<std::string> names;
    // A descriptor of its own, since closedir closes the one it lists.
    int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    while (dirent* entry = ::readdir(entries)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(entries);
    return names;
}

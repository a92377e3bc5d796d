/*
 * Lists an open folder by reopening it as "." relative to its descriptor, which gives the listing
 * a read position apart from the caller's.
 */
#include "FolderNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

std::vector<std::string> NamesIn(int folder)
{
    std::vector<std::string> names;
    // A descriptor of its own, since closedir closes the one it lists.
    int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        // fdopendir takes the descriptor over only on success; after a failure it must be closed
        // here.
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

// Names of this process's own for the files its descriptors are open on, for a call that
// takes a path, must reach the very file that was found, and shows the path as its name.
#pragma once

#include <string>

namespace Platform {

// A symbolic link "<folder>/<n>/<name>" to a target such as "/proc/self/fd/5", in a folder
// private to this process (made, readable by its user alone, at the first use, in
// $XDG_RUNTIME_DIR, else /dev/shm, else the temporary folder, and removed as the process
// ends), under a number that is never used again: a path that ends in the file's own name
// and never names another file. The link goes with its owner.
class PrivateLink {
public:
    PrivateLink() = default;
    // Path() is empty when the link can't be made.
    PrivateLink(const std::string& name, const std::string& target);
    ~PrivateLink();
    PrivateLink(PrivateLink&& other) noexcept;
    PrivateLink& operator=(PrivateLink&& other) noexcept;
    PrivateLink(const PrivateLink&) = delete;
    PrivateLink& operator=(const PrivateLink&) = delete;

    const std::string& Path() const { return LinkPath; }

private:
    std::string LinkPath;
};

} // namespace Platform

// The exclusive lock that every change of "registry.reg" holds, so that two processes
// never both read the old registry and each write back their own change.
#pragma once

#include "device/FileDescriptor.h"

#include <filesystem>

namespace Platform {

class RegistryLock {
public:
    // Waits until no other process holds the lock of that file ("registry.reg.lock" beside
    // it, made when missing). Held() is false when the lock file can't be made.
    explicit RegistryLock(const std::filesystem::path& registryFile);
    // Removes the lock file and lets the next writer go on.
    ~RegistryLock();
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

    bool Held() const { return static_cast<bool>(Lock); }

private:
    std::filesystem::path Path;
    FileDescriptor Lock;
};

} // namespace Platform

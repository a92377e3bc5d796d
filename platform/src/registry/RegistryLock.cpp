// The registry's lock as a flock on a file of its own, taken again when its holder removed
// the file before this process got it.
#include "RegistryLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace Platform {

RegistryLock::RegistryLock(const std::filesystem::path& registryFile)
    : Path(registryFile.string() + ".lock")
{
    // The holder removes the file as it lets go, so a lock taken on a file that is no
    // longer the one at the path is no lock at all: take it again on the new one.
    for (;;) {
        // Never through a link: one planted in the lock file's place would make a file outside.
        FileDescriptor file(::open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (!file)
            return;
        int locked = 0;
        while ((locked = ::flock(file.Get(), LOCK_EX)) != 0 && errno == EINTR) { }
        if (locked != 0)
            return;
        struct stat held {
        }, current {};
        if (::fstat(file.Get(), &held) == 0 && ::stat(Path.c_str(), &current) == 0 && held.st_dev == current.st_dev
            && held.st_ino == current.st_ino) {
            Lock = std::move(file);
            return;
        }
    }
}

RegistryLock::~RegistryLock()
{
    if (Lock)
        ::unlink(Path.c_str());
}

} // namespace Platform

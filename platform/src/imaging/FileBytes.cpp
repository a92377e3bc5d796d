// A device file read straight into bytes sized by the file's length, so that what is kept of
// a small file is no bigger than the file, and a file within the bound is read in one call.
#include "FileBytes.h"

#include "device/DevicePath.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace Platform {

bool ReadFileBytes(const WCHAR* path, std::size_t most, std::vector<std::uint8_t>& bytes)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Not blocking on a FIFO, as CreateFileW opens a file to read.
    struct stat status { };
    FileDescriptor file = OpenDeviceFile(path, O_RDONLY | O_NONBLOCK, 0, &status);
    if (!file)
        return false;
    // The length is only a hint: the file may grow or shrink while it is read. A byte past
    // it lets the first read find the end.
    bytes.assign(std::min<std::size_t>(static_cast<std::size_t>(status.st_size), most) + 1, 0);
    std::size_t got = 0;
    while (got <= most) {
        if (got == bytes.size())
            bytes.resize(std::min(most + 1, got * 2));
        ssize_t read = ::read(file.Get(), bytes.data() + got, bytes.size() - got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(got);
    bytes.shrink_to_fit();
    return true;
}

} // namespace Platform

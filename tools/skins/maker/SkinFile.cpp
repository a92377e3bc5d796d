/*
 * Writes a file's bytes with POSIX calls, going on until all are taken, and reports the first
 * error met.
 */
#include "SkinFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

Result<void> WriteSkinFile(const std::filesystem::path& file, std::string_view bytes)
{
    int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return Failure { "cannot write " + file.string() + " ("
            + (errno == ELOOP ? std::string("it is a symbolic link") : std::strerror(errno)) + ")" };
    int error = 0;
    // A write may take only part of the bytes, so the next starts at done; an interrupted one is
    // repeated from the same place.
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written >= 0)
            done += static_cast<std::size_t>(written);
        else if (errno != EINTR)
            error = errno;
    }
    // Closing can report a late write error.
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return Failure { "cannot write " + file.string() + " (" + std::strerror(error) + ")" };
    return {};
}

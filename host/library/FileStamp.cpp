#include "FileStamp.h"

#include <sys/stat.h>

namespace {

FileStamp FromStat(const struct stat& file)
{
    constexpr std::intmax_t Billion = 1000000000;
    return { file.st_dev, file.st_ino, file.st_size, file.st_mtim.tv_sec * Billion + file.st_mtim.tv_nsec };
}

} // namespace

std::optional<FileStamp> StampOf(const std::filesystem::path& file)
{
    struct stat status { };
    if (stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return FromStat(status);
}

std::optional<FileStamp> StampOf(int descriptor)
{
    struct stat status { };
    if (fstat(descriptor, &status) != 0)
        return std::nullopt;
    return FromStat(status);
}

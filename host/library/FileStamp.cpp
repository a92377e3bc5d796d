/*
 * Reduces stat results to comparable stamps, with one conversion behind both the path and the
 * descriptor lookup.
 */
#include "FileStamp.h"

FileStamp StampOf(const struct stat& file)
{
    constexpr std::intmax_t Billion = 1000000000;
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    return { file.st_dev, file.st_ino, file.st_size, file.st_mtim.tv_sec * Billion + file.st_mtim.tv_nsec };
}

std::optional<FileStamp> StampOf(const std::filesystem::path& file)
{
    struct stat status { };
    if (stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return StampOf(status);
}

std::optional<FileStamp> StampOf(int descriptor)
{
    struct stat status { };
    if (fstat(descriptor, &status) != 0)
        return std::nullopt;
    return StampOf(status);
}

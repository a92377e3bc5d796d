// What tells one file from another that took its place or its contents.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

struct FileStamp {
    std::uintmax_t Device = 0;
    std::uintmax_t Inode = 0;
    std::intmax_t Size = -1;
    std::intmax_t Modified = 0; // nanoseconds
    friend auto operator<=>(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file at the path (followed through links), or of an open descriptor;
// none when it can't be read.
std::optional<FileStamp> StampOf(const std::filesystem::path& file);
std::optional<FileStamp> StampOf(int descriptor);
// The stamp of a file by what stat told of it.
FileStamp StampOf(const struct stat& file);

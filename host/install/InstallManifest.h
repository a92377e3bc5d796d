// What an install put in an item's folder: each file with a hash of the bytes it wrote, so
// that the next install can tell the files a user edited from those it may replace.
#pragma once

#include "Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

class InstallManifest {
public:
    // The file's name in the item's folder.
    static constexpr const char* FileName = ".installed";

    // Reads the manifest of an item's folder; an empty one when there is none (a folder
    // installed by hand or before manifests) or it can't be read.
    static InstallManifest Read(const std::filesystem::path& folder);

    // Writes it into the folder, replacing the one there.
    Result<void> Write(const std::filesystem::path& folder) const;

    // The hash recorded for a file, by its path inside the folder ("Skins\Default\0.png").
    std::optional<std::uint64_t> Recorded(const std::string& file) const;
    void Record(const std::string& file, std::uint64_t hash) { Files[file] = hash; }
    const std::map<std::string, std::uint64_t>& Entries() const { return Files; }

private:
    std::map<std::string, std::uint64_t> Files;
};

// A 64-bit FNV-1a hash of the file's bytes; nothing when it can't be read. It tells an
// edited file from the one written, not a file made to collide.
std::optional<std::uint64_t> HashOfFile(const std::filesystem::path& path);

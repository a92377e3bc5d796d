/*
 * Keeps the manifest as text, one line for each file with its hash in hexadecimal, and computes
 * those hashes. Read skips lines that don't have the exact form Write gives them, which is how the
 * header passes as a comment. HashOfFile's result can be compared with what Recorded returns.
 */
#include "InstallManifest.h"

#include <charconv>
#include <cstdio>
#include <fstream>

namespace {

constexpr std::uint64_t FnvOffset = 0xCBF29CE484222325ull;
constexpr std::uint64_t FnvPrime = 0x100000001B3ull;

constexpr const char* Header
    = "; Written by today install: each file it put in this folder and a hash of what it wrote.\n"
      "; The next install replaces a file whose hash still matches and keeps one that differs.\n";

} // namespace

InstallManifest InstallManifest::Read(const std::filesystem::path& folder)
{
    InstallManifest manifest;
    std::ifstream in(folder / FileName, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // "<16 hex digits> <path>"; anything else is a comment or was damaged.
        std::uint64_t hash = 0;
        auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), hash, 16);
        // Exactly 16 digits, a space and at least one character of path make 18. The size is
        // tested before line[16] is read.
        if (error != std::errc() || end != line.data() + 16 || line.size() < 18 || line[16] != ' ')
            continue;
        manifest.Files[line.substr(17)] = hash;
    }
    return manifest;
}

Result<void> InstallManifest::Write(const std::filesystem::path& folder) const
{
    std::filesystem::path path = folder / FileName;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Header;
    for (const auto& [file, hash] : Files) {
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
        out << digits << ' ' << file << '\n';
    }
    // Closing flushes what is still buffered, so a failed write, like a failed open, shows in the
    // test below.
    out.close();
    if (!out)
        return Failure { "cannot write " + path.string() };
    return {};
}

std::optional<std::uint64_t> InstallManifest::Recorded(const std::string& file) const
{
    auto found = Files.find(file);
    if (found == Files.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::uint64_t> HashOfFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::uint64_t hash = FnvOffset;
    char block[65536];
    // The last, shorter block makes read fail but still has a count, so it is hashed too. An empty
    // file gives FnvOffset.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash ^= static_cast<unsigned char>(block[i]);
            hash *= FnvPrime;
        }
    }
    if (in.bad())
        return std::nullopt;
    return hash;
}

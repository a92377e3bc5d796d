/*
 * Keeps the list of installed files as text, one line per file with its hash, and computes those
 * hashes. Read turns the text into the Files map, Recorded looks a path up, and Write puts the map
 * back as text. An install compares HashOfFile of a new file with the recorded hash to decide what
 * it may replace. Write refuses a name that exists, so the old manifest has to be unlinked first.
 */
#include "InstallManifest.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Recorded hashes outlive the program: with other constants, each unchanged file would no longer
// match and would pass for edited.
constexpr std::uint64_t FnvOffset = 0xCBF29CE484222325ull;
constexpr std::uint64_t FnvPrime = 0x100000001B3ull;

constexpr const char* Header
    = "; Written by today install: each file it put in this folder and a hash of what it wrote.\n"
      "; The next install replaces a file whose hash still matches and keeps one that differs.\n";

} // namespace

InstallManifest InstallManifest::Read(const std::filesystem::path& folder)
{
    InstallManifest manifest;
    // Never through a link in the manifest's place, which could lead out of the device.
    int file = ::open((folder / FileName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    std::string text;
    if (file >= 0) {
        char block[4096];
        for (ssize_t got; (got = ::read(file, block, sizeof block)) > 0;)
            text.append(block, static_cast<std::size_t>(got));
        ::close(file);
    }
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // "<16 hex digits> <path>"; anything else is a comment or was damaged.
        std::uint64_t hash = 0;
        auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), hash, 16);
        // In "00000000000000ff a.txt" parsing stops at index 16, the space is there, and the path
        // starts at 17. A length of 18 leaves at least one character of path.
        if (error != std::errc() || end != line.data() + 16 || line.size() < 18 || line[16] != ' ')
            continue;
        manifest.Files[line.substr(17)] = hash;
    }
    return manifest;
}

Result<void> InstallManifest::Write(const std::filesystem::path& folder) const
{
    std::filesystem::path path = folder / FileName;
    std::string text = Header;
    for (const auto& [file, hash] : Files) {
        // Sixteen digits and the terminating null. The zero padding matters, since Read drops a
        // line whose number is shorter.
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
        text += std::string(digits) + ' ' + file + '\n';
    }
    // A new file in the new folder: a name there already, a link among them, is refused.
    int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool written = file >= 0 && ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (file >= 0 && ::close(file) != 0)
        written = false;
    if (!written)
        return Failure { "cannot write " + path.string() + ": " + std::strerror(errno) };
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
    // The last read usually comes up short and fails, yet gcount still holds its bytes. An empty
    // file skips the loop and hashes to FnvOffset.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            // Without the cast, a signed char of 0xFF would widen to 64 one bits and change the
            // whole hash.
            hash ^= static_cast<unsigned char>(block[i]);
            hash *= FnvPrime;
        }
    }
    if (in.bad())
        return std::nullopt;
    return hash;
}

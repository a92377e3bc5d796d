#include "RegistryFile.h"
#include "platform/device.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A registry larger than this is not a registry this platform wrote; it is refused
// rather than read into memory.
constexpr std::uintmax_t MaxRegistryBytes = 16u << 20;

fs::path RegistryPath()
{
    return Device::Root() / "registry.reg";
}

std::optional<std::string> ReadWhole(const fs::path& path)
{
    std::error_code error;
    auto size = fs::file_size(path, error);
    if (error || size > MaxRegistryBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

} // namespace

RegistryTree LoadRegistry()
{
    auto text = ReadWhole(RegistryPath());
    return text ? RegistryTree::Parse(*text) : RegistryTree();
}

std::optional<RegistryTree> LoadRegistryForUpdate()
{
    std::error_code error;
    if (!fs::exists(RegistryPath(), error))
        return RegistryTree();
    auto text = ReadWhole(RegistryPath());
    if (!text)
        return std::nullopt;
    return RegistryTree::Parse(*text);
}

bool SaveRegistry(const RegistryTree& tree)
{
    std::error_code error;
    fs::create_directories(Device::Root(), error);
    fs::path target = RegistryPath();
    fs::path temporary = target;
    temporary += ".tmp" + std::to_string(::getpid());
    std::string text = tree.Serialize();
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t put = ::write(descriptor, text.data() + written, text.size() - written);
        if (put <= 0)
            break;
        written += static_cast<std::size_t>(put);
    }
    bool complete = written == text.size() && ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (!complete || std::rename(temporary.c_str(), target.c_str()) != 0) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

/*
 * Gives a fuzz target one temporary device root per process and puts its input files there. The
 * root is made and set on the first call of FuzzDeviceRoot, which WriteFuzzFile makes too, so
 * writing the input first is enough to have the root in place.
 */
#include "FuzzDevice.h"

#include "platform/device.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class TemporaryRoot {
public:
    TemporaryRoot()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ovalmere-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
        if (!mkdtemp(pattern.data())) {
            std::perror(pattern.c_str());
            std::abort();
        }
        Path = pattern;
        Device::SetRoot(Path);
    }
    ~TemporaryRoot()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    TemporaryRoot(const TemporaryRoot&) = delete;
    TemporaryRoot& operator=(const TemporaryRoot&) = delete;

    std::filesystem::path Path;
};

} // namespace

const std::filesystem::path& FuzzDeviceRoot()
{
    static TemporaryRoot root;
    return root.Path;
}

void WriteFuzzFile(const std::filesystem::path& relative, const std::uint8_t* data, std::size_t size)
{
    std::filesystem::path path = FuzzDeviceRoot() / relative;
    std::filesystem::create_directories(path.parent_path());
    // Truncating keeps the tail of a longer earlier input out of this one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// PNG bytes read from a device file, in large pieces.
#pragma once

#include "PngDecoder.h"

#include <array>

namespace Platform {

class FileSource final : public PngSource {
public:
    // Opens the file at a device path for reading; Open answers false, with GetLastError
    // set, when it can't be opened.
    explicit FileSource(const WCHAR* path);
    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool Open() const { return File != INVALID_HANDLE_VALUE; }
    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;

private:
    HANDLE File;
    std::array<std::uint8_t, 16 * 1024> Buffer;
    std::size_t Position = 0;
    std::size_t Filled = 0;
};

} // namespace Platform

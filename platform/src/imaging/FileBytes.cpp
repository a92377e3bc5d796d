// A device file read a piece at a time into bytes sized by the file's length, so that what
// is kept of a small file is no bigger than the file.
#include "FileBytes.h"

#include "platform/files.h"
#include "platform/owners.h"

#include <algorithm>
#include <array>

namespace Platform {

bool ReadFileBytes(const WCHAR* path, std::size_t most, std::vector<std::uint8_t>& bytes)
{
    const FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return false;
    bytes.clear();
    // The length is only a hint: the file may grow or shrink while it is read.
    DWORD high = 0;
    if (DWORD low = GetFileSize(file.get(), &high); low != INVALID_FILE_SIZE && high == 0)
        bytes.reserve(std::min<std::size_t>(low, most + 1));
    std::array<std::uint8_t, 16 * 1024> piece;
    while (bytes.size() <= most) {
        DWORD got = 0;
        if (!ReadFile(file.get(), piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr) || got == 0)
            break;
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + got);
    }
    bytes.shrink_to_fit();
    return true;
}

} // namespace Platform

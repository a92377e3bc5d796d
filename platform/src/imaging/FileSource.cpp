// A PNG file of the device read through CreateFileW, a buffer's worth at a time.
#include "FileSource.h"

#include "platform/files.h"

#include <algorithm>
#include <cstring>

namespace Platform {

// Read serves bytes from Buffer between Position and Filled, and goes to the file only when the
// two meet.
FileSource::FileSource(const WCHAR* path)
    : File(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr))
{
}

FileSource::~FileSource()
{
    if (Open())
        CloseHandle(File);
}

std::size_t FileSource::Read(std::uint8_t* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        if (Position == Filled) {
            DWORD got = 0;
            // A failed read and the end of the file both end the loop, leaving a count short of
            // what was asked.
            if (!ReadFile(File, Buffer.data(), static_cast<DWORD>(Buffer.size()), &got, nullptr) || got == 0)
                break;
            Position = 0;
            Filled = got;
        }
        // With 100 bytes left and 300 wanted, this copies 100 and the next turn refills.
        std::size_t piece = std::min(count - done, Filled - Position);
        std::memcpy(buffer + done, Buffer.data() + Position, piece);
        Position += piece;
        done += piece;
    }
    return done;
}

} // namespace Platform

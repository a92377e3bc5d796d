// PNG bytes read in place from the caller's buffer, without a copy.
#include "BufferSource.h"

#include <algorithm>
#include <cstring>

namespace Platform {

std::size_t BufferSource::Read(std::uint8_t* buffer, std::size_t count)
{
    std::size_t piece = std::min(count, Size - Position);
    if (piece > 0)
        std::memcpy(buffer, Bytes + Position, piece);
    Position += piece;
    return piece;
}

} // namespace Platform

// PNG bytes read from a buffer in memory.
#pragma once

#include "PngDecoder.h"

namespace Platform {

class BufferSource final : public PngSource {
public:
    BufferSource(const void* buffer, std::size_t size)
        : Bytes(static_cast<const std::uint8_t*>(buffer))
        , Size(size)
    {
    }

    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;

private:
    const std::uint8_t* Bytes;
    std::size_t Size;
    std::size_t Position = 0;
};

} // namespace Platform

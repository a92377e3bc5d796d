// Decoding PNG data into premultiplied pixels, within a fixed bound.
#pragma once

#include "core/TestedInternals.h"

#include "platform/imaging.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

// No image is decoded past these, so that a small file can't claim gigabytes: each side
// is at most MaxImageSide and the pixels, 4 bytes each, take at most 64 MiB.
constexpr std::uint32_t MaxImageSide = 16384;
constexpr std::uint64_t MaxImagePixels = 16 * 1024 * 1024;

// Where the PNG bytes come from. Read puts up to count bytes into buffer and answers how
// many it put; fewer than count means the data ended (or could not be read).
class PLATFORM_TESTED PngSource {
public:
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t count) = 0;

protected:
    ~PngSource() = default;
};

struct DecodedImage {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    double DpiX = 96;
    double DpiY = 96;
    bool HasAlpha = false; // some pixel is not fully opaque
    std::vector<std::uint32_t> Pixels; // row by row from the top, premultiplied 0xAARRGGBB
};

// Decodes a whole PNG of any colour type, bit depth and interlacing; 16-bit samples are
// rounded to 8 bits, palette and tRNS transparency become alpha, gamma is not applied.
// S_OK with image filled; E_FAIL for data that is not a PNG, ends early, fails a check
// (a CRC, the compressed stream) or declares a size past the bound, which is refused
// before the pixels are allocated; E_OUTOFMEMORY when the pixels can't be allocated.
PLATFORM_TESTED HRESULT DecodePng(PngSource& source, DecodedImage& image);

} // namespace Platform

// The pixels of a bitmap, with the pixman image that draws on them.
#pragma once

#include "Pixman.h"

#include <cstdint>
#include <vector>

namespace Platform {

// Width × Height pixels, row by row, cleared when made. A freed buffer's storage is kept
// for the next buffer of the same size, so that a bitmap made and freed on every paint (an
// off-screen canvas) costs no allocation after the first.
class PixelBuffer {
public:
    PixelBuffer() = default;
    // Throws std::bad_alloc when memory runs out.
    PixelBuffer(int width, int height);
    ~PixelBuffer();
    PixelBuffer(PixelBuffer&&) noexcept = default;
    PixelBuffer& operator=(PixelBuffer&&) noexcept;

    std::uint32_t* Data() { return Pixels.data(); }
    // An x8r8g8b8 image over the pixels; null for an empty buffer or when pixman ran out
    // of memory. It lives as long as the buffer.
    pixman_image_t* Image() const { return Surface.get(); }

private:
    void GiveBack();

    std::vector<std::uint32_t> Pixels;
    int Width = 0;
    int Height = 0;
    PixmanImage Surface;
};

} // namespace Platform

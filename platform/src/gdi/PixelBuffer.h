// The pixels of a bitmap, with the pixman image that draws on them.
#pragma once

#include "PixelsHistory.h"
#include "Pixman.h"

#include <cstdint>
#include <vector>

namespace Platform {

// Width × Height pixels, row by row, black when first reached. A freed buffer's storage is
// kept for the next buffer of the same size, so that a bitmap made and freed on every paint
// (an off-screen canvas) costs no allocation after the first; its old pixels are cleared
// when the new buffer is first reached, unless that is to overwrite them all.
class PixelBuffer {
public:
    PixelBuffer() = default;
    // Throws std::bad_alloc when memory runs out.
    PixelBuffer(int width, int height);
    ~PixelBuffer();
    PixelBuffer(PixelBuffer&&) noexcept = default;
    PixelBuffer& operator=(PixelBuffer&&) noexcept;

    std::uint32_t* Data()
    {
        if (Stale)
            Clear();
        return Pixels.data();
    }
    // For a caller that writes every pixel before any is read: the pixels as they are.
    std::uint32_t* DataToOverwrite()
    {
        Stale = false;
        return Pixels.data();
    }
    // An x8r8g8b8 image over the pixels; null for an empty buffer or when pixman ran out
    // of memory. It lives as long as the buffer.
    pixman_image_t* Image() const { return Surface.get(); }
    // What the pixels held before, as they are: a reused buffer's come with it.
    PixelsHistory& History() { return Written; }

private:
    void GiveBack();
    void Clear();

    std::vector<std::uint32_t> Pixels;
    int Width = 0;
    int Height = 0;
    PixmanImage Surface;
    PixelsHistory Written;
    bool Stale = false; // holds a freed buffer's pixels
};

} // namespace Platform

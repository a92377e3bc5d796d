// Drawing decoded images into a device context, for the imaging service.
#pragma once

#include "core/TestedInternals.h"

#include "platform/types.h"

#include <cstdint>

// Pixels of a decoded image: Width × Height, row by row, premultiplied 0xAARRGGBB.
struct PixelImage {
    int Width = 0;
    int Height = 0;
    const std::uint32_t* Pixels = nullptr;
};

// Draws the image scaled to fill destination (in the context's logical coordinates),
// blended over what is there by its alpha, within the context's clip. At its own size
// the pixels land exactly as they are (an opaque pixel is copied unchanged). FALSE for a
// handle that is not a device context.
PLATFORM_TESTED BOOL DrawPixelImage(HDC context, const RECT& destination, const PixelImage& image);

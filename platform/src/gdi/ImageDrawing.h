// Drawing decoded images into a device context, for the imaging service.
#pragma once

#include "DrawMemo.h"
#include "Pixman.h"
#include "core/TestedInternals.h"

#include "platform/types.h"

#include <cstdint>
#include <vector>

namespace Platform {

// Pixels of a decoded image: Width × Height, row by row, premultiplied 0xAARRGGBB.
struct PixelImage {
    int Width = 0;
    int Height = 0;
    const std::uint32_t* Pixels = nullptr;
};

// The part of an image one draw composes: where in the image, scaled to what size.
struct DrawnPart {
    int SourceX = 0;
    int SourceY = 0;
    int ScaledWidth = 0;
    int ScaledHeight = 0;
    bool operator==(const DrawnPart&) const = default;
};

// An image to draw again and again: its pixels as a pixman image, made once, its last
// scaled copy, so that a paint at the same size scales nothing, and its last draw, so that
// a paint on the same background composes nothing. The pixels must outlive it.
class PLATFORM_TESTED DrawableImage {
public:
    explicit DrawableImage(PixelImage pixels);

    const PixelImage& Pixels() const { return Source; }
    // The image to compose for a destination of width × height: the pixels themselves at
    // their own size, else a copy scaled to that size (kept for the next call), or, for a
    // copy too big to keep, the pixels with a scaling transform. Null when memory runs out.
    pixman_image_t* ScaledTo(int width, int height);

    DrawnPart LastPart;
    DrawMemo LastDraw;

private:
    PixelImage Source;
    PixmanImage Whole;
    PixmanImage Transformed;
    int ScaledWidth = 0;
    int ScaledHeight = 0;
    std::vector<std::uint32_t> ScaledPixels;
    PixmanImage Scaled;
};

// Draws the image scaled to fill destination (in the context's logical coordinates),
// blended over what is there by its alpha, within the context's clip. At its own size
// the pixels land exactly as they are (an opaque pixel is copied unchanged). FALSE for a
// handle that is not a device context.
PLATFORM_TESTED BOOL DrawPixelImage(HDC context, const RECT& destination, DrawableImage& image);
PLATFORM_TESTED BOOL DrawPixelImage(HDC context, const RECT& destination, const PixelImage& image);

} // namespace Platform

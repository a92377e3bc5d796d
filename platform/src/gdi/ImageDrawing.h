// Drawing decoded images into a device context, for the imaging service.
#pragma once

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

// An image to draw again and again: its pixels as a pixman image, made once, and its last
// scaled copy, so that a paint at the same size scales nothing. Its draws are named
// (DrawnPixelsVersion), so that a draw on pixels that held its result before writes only
// where they differ (DeferredCopy). The pixels must outlive it and never change.
class PLATFORM_TESTED DrawableImage {
public:
    explicit DrawableImage(PixelImage pixels);
    // A copy put off may still draw it.
    ~DrawableImage();
    DrawableImage(const DrawableImage&) = delete;
    DrawableImage& operator=(const DrawableImage&) = delete;

    const PixelImage& Pixels() const { return Source; }
    // Names the image among all images ever made, for the names of its draws.
    std::uint64_t Id() const { return Identity; }
    // The image to compose for a destination of width × height: the pixels themselves at
    // their own size, else a copy scaled to that size (kept for the next call), or, for a
    // copy too big to keep, the pixels with a scaling transform. Null when memory runs out.
    pixman_image_t* ScaledTo(int width, int height);
    // Whether an image ScaledTo gave is composed without a transform, so that each pixel
    // drawn depends on the pixel below it alone.
    bool Untransformed(const pixman_image_t* scaled) const { return scaled != Transformed.get(); }

    // Keeps what a named draw left on drawn (device coordinates) of the target, in place of
    // the last draw's: a draw put off is made again on a few areas by copying it rather than
    // by composing the image again (DeferredCopy). That pays for a panel that digits are
    // drawn over, not for the digits: a kept result that was never copied is let go, and no
    // other is kept after it. Too big an area is not kept.
    void KeepDrawn(std::uint64_t name, const RECT& drawn, const std::uint32_t* pixels, int width);
    // Writes what the draw named name on drawn left, within area, onto pixels of that width;
    // false, writing nothing, when that draw is not the one kept.
    bool WriteDrawn(std::uint64_t name, const RECT& drawn, const RECT& area, std::uint32_t* pixels, int width);

private:
    PixelImage Source;
    std::uint64_t Identity;
    PixmanImage Whole;
    PixmanImage Transformed;
    int ScaledWidth = 0;
    int ScaledHeight = 0;
    std::vector<std::uint32_t> ScaledPixels;
    PixmanImage Scaled;
    std::uint64_t DrawnName = 0;
    RECT Drawn {};
    std::vector<std::uint32_t> DrawnPixels;
    bool DrawnCopied = false;
    bool KeepsDrawn = true;
};

// Composes source, the image scaled for part, drawn on drawn (device coordinates) over
// canvas, within the area only.
void ComposeImage(
    pixman_image_t* canvas, pixman_image_t* source, const DrawnPart& part, const RECT& drawn, const RECT& area);

// Draws the image scaled to fill destination (in the context's logical coordinates),
// blended over what is there by its alpha, within the context's clip. At its own size
// the pixels land exactly as they are (an opaque pixel is copied unchanged). FALSE for a
// handle that is not a device context.
PLATFORM_TESTED BOOL DrawPixelImage(HDC context, const RECT& destination, DrawableImage& image);
PLATFORM_TESTED BOOL DrawPixelImage(HDC context, const RECT& destination, const PixelImage& image);

} // namespace Platform

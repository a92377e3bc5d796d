// Owners of pixman's images, regions and filter parameters.
#pragma once

#include "platform/types.h"

#include <cstdlib>
#include <memory>
#include <pixman.h>

namespace Platform {

struct PixmanImageUnref {
    // Drops one reference. Pixman frees the image when the last is gone, so an image that
    // something else still refers to outlives this owner.
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageUnref>;

// Filter parameters from pixman_filter_create_separable_convolution, which mallocs them.
struct PixmanFree {
    void operator()(pixman_fixed_t* parameters) const { std::free(parameters); }
};
using PixmanFilterParameters = std::unique_ptr<pixman_fixed_t, PixmanFree>;

// Keeps a pixman region initialised from construction to destruction, so that what pixman
// allocates for it is freed on every path out of a scope.
class PixmanRegion {
public:
    explicit PixmanRegion(const RECT& rect)
    {
        // Pixman takes the width and height as unsigned, so an inverted rectangle would turn into
        // a huge one. It becomes an empty region instead, as does a rectangle without area.
        if (rect.right > rect.left && rect.bottom > rect.top)
            pixman_region32_init_rect(&Region, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        else
            pixman_region32_init(&Region);
    }
    ~PixmanRegion() { pixman_region32_fini(&Region); }
    // A region may point to a separately allocated list of boxes; a memberwise copy would have
    // both destructors free it.
    PixmanRegion(const PixmanRegion&) = delete;
    PixmanRegion& operator=(const PixmanRegion&) = delete;

    pixman_region32_t* Get() { return &Region; }

private:
    pixman_region32_t Region;
};

// A COLORREF (0x00BBGGRR) as pixman's opaque 16-bit colour.
inline pixman_color_t PixmanColor(COLORREF color)
{
    // Multiplying by 257 repeats the byte in both halves: 0x80 becomes 0x8080 and 255 becomes
    // 65535, so full intensity stays full.
    return pixman_color_t { static_cast<std::uint16_t>(GetRValue(color) * 257),
        static_cast<std::uint16_t>(GetGValue(color) * 257), static_cast<std::uint16_t>(GetBValue(color) * 257),
        0xFFFF };
}

} // namespace Platform

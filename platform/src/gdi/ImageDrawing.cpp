// Drawing decoded images, scaled where asked, with an image's last scaled copy kept for the
// next draw, and a draw onto pixels a copy waits for put off with it.
#include "ImageDrawing.h"
#include "DeferredCopy.h"
#include "DeviceContext.h"
#include "core/Rect.h"

#include <cstring>
#include <new>

using namespace Platform;

namespace {

// A scaled copy bigger than this is not kept: the image is scaled as it is drawn.
constexpr long long MostKeptPixels = 4 * 1024 * 1024;
// Nor is what a draw left on an area bigger than this: a screen's panel or digits are
// smaller.
constexpr long long MostKeptDrawnPixels = 128 * 1024;

std::size_t RowBytes(const RECT& area)
{
    return static_cast<std::size_t>(area.right - area.left) * sizeof(std::uint32_t);
}

PixmanImage SourceOf(const PixelImage& image)
{
    // pixman only reads a source image; the cast is for its one image type.
    return PixmanImage(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, image.Width, image.Height, const_cast<std::uint32_t*>(image.Pixels), image.Width * 4));
}

// Bilinear where the image grows; where it shrinks, an average over the pixels that each
// destination pixel covers, so that thin lines don't drop out.
void SetScaling(pixman_image_t* image, double scaleX, double scaleY)
{
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(scaleX), pixman_double_to_fixed(scaleY));
    pixman_image_set_transform(image, &transform);
    pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
    if (scaleX <= 1 && scaleY <= 1) {
        pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        return;
    }
    int count = 0;
    PixmanFilterParameters parameters(pixman_filter_create_separable_convolution(&count, pixman_double_to_fixed(scaleX),
        pixman_double_to_fixed(scaleY), PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_BOX,
        PIXMAN_KERNEL_BOX, 4, 4));
    if (parameters)
        pixman_image_set_filter(image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters.get(), count);
    else
        pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
}

} // namespace

namespace Platform {

DrawableImage::DrawableImage(PixelImage pixels)
    : Source(pixels)
    , Identity(NewPixelsVersion())
    , Whole(SourceOf(pixels))
{
}

DrawableImage::~DrawableImage()
{
    SettleDeferredCopy(*this);
}

void DrawableImage::KeepDrawn(std::uint64_t name, const RECT& drawn, const std::uint32_t* pixels, int width)
{
    // A draw put off may still copy the one kept.
    SettleDeferredCopy(*this);
    if (DrawnName != 0 && !DrawnCopied) {
        KeepsDrawn = false;
        DrawnPixels = {};
    }
    DrawnName = 0;
    DrawnCopied = false;
    const long long count = static_cast<long long>(drawn.right - drawn.left) * (drawn.bottom - drawn.top);
    if (!KeepsDrawn || count > MostKeptDrawnPixels)
        return;
    try {
        DrawnPixels.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return;
    }
    const std::size_t drawnWidth = static_cast<std::size_t>(drawn.right - drawn.left);
    for (int y = drawn.top; y < drawn.bottom; ++y)
        std::memcpy(&DrawnPixels[static_cast<std::size_t>(y - drawn.top) * drawnWidth],
            pixels + static_cast<std::size_t>(y) * width + drawn.left, RowBytes(drawn));
    DrawnName = name;
    Drawn = drawn;
}

bool DrawableImage::WriteDrawn(
    std::uint64_t name, const RECT& drawn, const RECT& area, std::uint32_t* pixels, int width)
{
    if (DrawnName == 0 || name != DrawnName || !SameRect(drawn, Drawn))
        return false;
    const RECT part = Intersect(area, Drawn);
    if (IsEmpty(part))
        return true;
    DrawnCopied = true;
    const std::size_t drawnWidth = static_cast<std::size_t>(Drawn.right - Drawn.left);
    for (int y = part.top; y < part.bottom; ++y)
        std::memcpy(pixels + static_cast<std::size_t>(y) * width + part.left,
            &DrawnPixels[static_cast<std::size_t>(y - Drawn.top) * drawnWidth + (part.left - Drawn.left)],
            RowBytes(part));
    return true;
}

void ComposeImage(
    pixman_image_t* canvas, pixman_image_t* source, const DrawnPart& part, const RECT& drawn, const RECT& area)
{
    const RECT within = Intersect(drawn, area);
    if (IsEmpty(within))
        return;
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, canvas, part.SourceX + within.left - drawn.left,
        part.SourceY + within.top - drawn.top, 0, 0, within.left, within.top, within.right - within.left,
        within.bottom - within.top);
}

pixman_image_t* DrawableImage::ScaledTo(int width, int height)
{
    if (width == Source.Width && height == Source.Height)
        return Whole.get();
    if (Scaled && width == ScaledWidth && height == ScaledHeight)
        return Scaled.get();
    if (!Transformed)
        Transformed = SourceOf(Source);
    if (!Transformed)
        return nullptr;
    SetScaling(
        Transformed.get(), static_cast<double>(Source.Width) / width, static_cast<double>(Source.Height) / height);
    if (static_cast<long long>(width) * height > MostKeptPixels)
        return Transformed.get();

    // A draw put off may still compose the scaled copy there is.
    SettleDeferredCopy(*this);
    Scaled.reset();
    try {
        ScaledPixels.assign(static_cast<std::size_t>(width) * height, 0);
    } catch (const std::bad_alloc&) {
        return Transformed.get();
    }
    Scaled.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, ScaledPixels.data(), width * 4));
    if (!Scaled)
        return Transformed.get();
    pixman_image_composite32(PIXMAN_OP_SRC, Transformed.get(), nullptr, Scaled.get(), 0, 0, 0, 0, 0, 0, width, height);
    ScaledWidth = width;
    ScaledHeight = height;
    return Scaled.get();
}

namespace {

// Draws the image; when it is to be drawn again, names the pixels it leaves, and puts the
// draw off onto pixels a copy waits for where it can.
BOOL DrawPixelImage(HDC handle, const RECT& destination, DrawableImage& image, bool again)
{
    DeviceContext* context = FindContext(handle);
    if (!context)
        return FALSE;
    const PixelImage& pixels = image.Pixels();
    if (pixels.Width <= 0 || pixels.Height <= 0 || !pixels.Pixels || IsEmpty(destination))
        return TRUE;
    DrawTarget target = again ? context->TargetToDrawOn() : context->Target();
    RECT wanted = target.ToDevice(destination);
    RECT drawn = Intersect(wanted, target.Clip);
    if (IsEmpty(drawn))
        return TRUE;

    const DrawnPart part { drawn.left - wanted.left, drawn.top - wanted.top, wanted.right - wanted.left,
        wanted.bottom - wanted.top };
    pixman_image_t* source = image.ScaledTo(part.ScaledWidth, part.ScaledHeight);
    const std::uint64_t name = again && source && image.Untransformed(source) && target.LeftVersion
        ? DrawnPixelsVersion({ ImageDrawing, static_cast<std::int64_t>(target.FoundVersion),
            static_cast<std::int64_t>(image.Id()), drawn.left, drawn.top, drawn.right, drawn.bottom, part.SourceX,
            part.SourceY, part.ScaledWidth, part.ScaledHeight })
        : 0;
    if (name != 0 && DeferDrawing(target, image, part, drawn, name))
        return TRUE;
    target.MakeDeferredCopy();
    PixmanImage canvas = target.Image();
    if (!source || !canvas)
        return FALSE;
    ComposeImage(canvas.get(), source, part, drawn, drawn);
    if (name != 0) {
        *target.LeftVersion = name;
        image.KeepDrawn(name, drawn, target.Pixels, target.Width);
    }
    target.Changed(drawn);
    return TRUE;
}

} // namespace

BOOL DrawPixelImage(HDC handle, const RECT& destination, DrawableImage& image)
{
    return DrawPixelImage(handle, destination, image, true);
}

// A one-off image: its draw is never repeated.
BOOL DrawPixelImage(HDC handle, const RECT& destination, const PixelImage& image)
{
    DrawableImage drawable(image);
    return DrawPixelImage(handle, destination, drawable, false);
}

} // namespace Platform

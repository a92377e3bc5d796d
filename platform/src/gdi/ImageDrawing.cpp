// Drawing decoded images, scaled where asked, with an image's last scaled copy and its last
// draw kept for the next one.
#include "ImageDrawing.h"
#include "DeviceContext.h"

#include <new>

using namespace Platform;

namespace {

// A scaled copy bigger than this is not kept: the image is scaled as it is drawn.
constexpr long long MostKeptPixels = 4 * 1024 * 1024;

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
    , Whole(SourceOf(pixels))
{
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

// Draws the image; when told to remember, copies the image's last result instead where
// the same part lands on the same pixels, and keeps this draw's.
BOOL DrawPixelImage(HDC handle, const RECT& destination, DrawableImage& image, bool remember)
{
    DeviceContext* context = FindContext(handle);
    if (!context)
        return FALSE;
    const PixelImage& pixels = image.Pixels();
    if (pixels.Width <= 0 || pixels.Height <= 0 || !pixels.Pixels || IsEmpty(destination))
        return TRUE;
    DrawTarget target = context->Target();
    RECT wanted = target.ToDevice(destination);
    RECT drawn = Intersect(wanted, target.Clip);
    if (IsEmpty(drawn))
        return TRUE;

    const DrawnPart part { drawn.left - wanted.left, drawn.top - wanted.top, wanted.right - wanted.left,
        wanted.bottom - wanted.top };
    if (remember && part == image.LastPart && image.LastDraw.Replay(target, drawn)) {
        target.Changed(drawn);
        return TRUE;
    }
    pixman_image_t* source = image.ScaledTo(part.ScaledWidth, part.ScaledHeight);
    PixmanImage canvas = target.Image();
    if (!source || !canvas)
        return FALSE;
    if (remember) {
        image.LastPart = part;
        image.LastDraw.Found(target, drawn);
    }
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, canvas.get(), part.SourceX, part.SourceY, 0, 0,
        drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top);
    target.Changed(drawn);
    if (remember)
        image.LastDraw.Left(target);
    return TRUE;
}

} // namespace

BOOL DrawPixelImage(HDC handle, const RECT& destination, DrawableImage& image)
{
    return DrawPixelImage(handle, destination, image, true);
}

// A one-off image: nothing of its draw is worth keeping.
BOOL DrawPixelImage(HDC handle, const RECT& destination, const PixelImage& image)
{
    DrawableImage drawable(image);
    return DrawPixelImage(handle, destination, drawable, false);
}

} // namespace Platform

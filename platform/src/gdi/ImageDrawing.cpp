#include "ImageDrawing.h"
#include "DeviceContext.h"

namespace {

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

BOOL DrawPixelImage(HDC handle, const RECT& destination, const PixelImage& image)
{
    DeviceContext* context = FindContext(handle);
    if (!context)
        return FALSE;
    if (image.Width <= 0 || image.Height <= 0 || !image.Pixels || IsEmpty(destination))
        return TRUE;
    DrawTarget target = context->Target();
    RECT wanted = target.ToDevice(destination);
    RECT drawn = Intersect(wanted, target.Clip);
    if (IsEmpty(drawn))
        return TRUE;

    // pixman only reads a source image; the cast is for its one image type.
    PixmanImage source(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, image.Width, image.Height, const_cast<std::uint32_t*>(image.Pixels), image.Width * 4));
    PixmanImage canvas = target.Image();
    if (!source || !canvas)
        return FALSE;
    int width = wanted.right - wanted.left;
    int height = wanted.bottom - wanted.top;
    if (width != image.Width || height != image.Height)
        SetScaling(source.get(), static_cast<double>(image.Width) / width, static_cast<double>(image.Height) / height);
    pixman_image_composite32(PIXMAN_OP_OVER, source.get(), nullptr, canvas.get(), drawn.left - wanted.left,
        drawn.top - wanted.top, 0, 0, drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top);
    target.Changed(drawn);
    return TRUE;
}

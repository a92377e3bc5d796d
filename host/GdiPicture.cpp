/*
 * Copies an array of pixels into a bitmap selected in a memory context, and releases both in the
 * order GDI needs.
 */
#include "GdiPicture.h"

#include "platform/gdi.h"

GdiPicture::GdiPicture(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    Memory = CreateCompatibleDC(nullptr);
    Bitmap = CreateCompatibleBitmap(Memory, width, height);
    if (!Memory || !Bitmap)
        return;
    Previous = SelectObject(Memory, Bitmap);
    // NOTE: GDI offers no way to hand it pixels in bulk; this runs once, at start.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
            SetPixel(Memory, x, y,
                RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel)));
        }
    }
}

GdiPicture::~GdiPicture()
{
    // A bitmap can't be deleted while selected, so the earlier one goes back first. Previous is
    // null when construction stopped early.
    if (Previous)
        SelectObject(Memory, Previous);
    if (Bitmap)
        DeleteObject(Bitmap);
    if (Memory)
        DeleteDC(Memory);
}

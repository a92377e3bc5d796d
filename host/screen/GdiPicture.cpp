/*
 * Makes a memory context and a bitmap, ties them together for drawing, and reads the result back
 * pixel by pixel.
 */
#include "GdiPicture.h"

#include "platform/gdi.h"

GdiPicture::GdiPicture(int width, int height)
    : Width(width)
    , Height(height)
    , Memory(CreateCompatibleDC(nullptr))
    , Bitmap(CreateCompatibleBitmap(Memory.get(), width, height))
{
    if (Memory && Bitmap)
        Selected.emplace(Memory.get(), Bitmap.get());
}

std::vector<std::uint32_t> GdiPicture::Pixels() const
{
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(Width) * Height);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            COLORREF color = GetPixel(Memory.get(), x, y);
            // A COLORREF holds red in its lowest byte, so the channels are reordered: RGB(43, 79,
            // 122) becomes 0x002B4F7A.
            pixels.push_back(
                std::uint32_t { GetRValue(color) } << 16 | std::uint32_t { GetGValue(color) } << 8 | GetBValue(color));
        }
    }
    return pixels;
}

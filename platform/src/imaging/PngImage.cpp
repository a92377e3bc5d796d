// The IImage of a decoded PNG, drawn whole through a drawable image kept with it, so that a
// draw repeated on the same pixels is replayed; a part is drawn from a copy.
#include "PngImage.h"

#include "core/Rect.h"
#include "gdi/ImageDrawing.h"

#include <atomic>

using namespace Platform;

namespace {

// Draws a shared decoded image through GDI and counts the images alive. The constructor wraps the
// pixels once in a drawable; a whole draw hands that over, while a part is first copied into a
// tightly packed buffer. The count is atomic, so it can change on several threads.
std::atomic<std::size_t> LiveImages = 0;

} // namespace

namespace Platform {

std::size_t LiveImageCount()
{
    return LiveImages;
}

// Both members read Image, not the parameter, which is already moved from; Image is declared
// before Drawable, so it is set first.
PngImage::PngImage(std::shared_ptr<const DecodedImage> decoded)
    : Image(std::move(decoded))
    , Drawable(PixelImage { static_cast<int>(Image->Width), static_cast<int>(Image->Height), Image->Pixels.data() })
{
    ++LiveImages;
}

PngImage::~PngImage()
{
    --LiveImages;
}

HRESULT PngImage::GetImageInfo(ImageInfo* info)
{
    if (!info)
        return E_POINTER;
    info->Width = Image->Width;
    info->Height = Image->Height;
    info->Xdpi = Image->DpiX;
    info->Ydpi = Image->DpiY;
    info->Flags = Image->HasAlpha ? ImageFlagsHasAlpha : 0;
    return S_OK;
}

HRESULT PngImage::Draw(HDC context, const RECT* destination, const RECT* source)
{
    if (!destination)
        return E_POINTER;
    auto width = static_cast<LONG>(Image->Width);
    auto height = static_cast<LONG>(Image->Height);
    RECT part = source ? *source : RECT { 0, 0, width, height };
    // Right and bottom are exclusive: in an image 100 wide, right may be 100 but not 101.
    if (IsEmpty(part) || part.left < 0 || part.top < 0 || part.right > width || part.bottom > height)
        return E_INVALIDARG;
    // Comes after the source check, so a bad source fails even when there is nothing to draw.
    if (IsEmpty(*destination))
        return S_OK;

    if (part.left == 0 && part.top == 0 && part.right == width && part.bottom == height)
        return DrawPixelImage(context, *destination, Drawable) ? S_OK : E_INVALIDARG;
    std::vector<std::uint32_t> copy;
    copy.reserve(std::size_t(part.right - part.left) * std::size_t(part.bottom - part.top));
    for (LONG y = part.top; y < part.bottom; ++y) {
        // In an image 100 wide, the part 10, 20, 30, 40 starts at pixel 2000 + 10 and takes 20
        // pixels from each of 20 rows.
        auto row = Image->Pixels.begin() + std::ptrdiff_t { y } * width;
        copy.insert(copy.end(), row + part.left, row + part.right);
    }
    PixelImage pixels { part.right - part.left, part.bottom - part.top, copy.data() };
    return DrawPixelImage(context, *destination, pixels) ? S_OK : E_INVALIDARG;
}

} // namespace Platform

// BitBlt, GetPixel and SetPixel. A whole new canvas copied from a bitmap is named after what
// it copied, so that a drawing repeated on it next can be replayed.
#include "DeviceContext.h"

#include <algorithm>
#include <iterator>
#include <vector>

using namespace Platform;

namespace {

// The pixel a logical point lands on, or null outside the clip.
std::uint32_t* PixelAt(const DrawTarget& target, int x, int y)
{
    RECT device = target.ToDevice(RECT { x, y, x + 1, y + 1 });
    if (IsEmpty(Intersect(device, target.Clip)))
        return nullptr;
    return target.Pixels + static_cast<std::size_t>(device.top) * target.Width + device.left;
}

// A copy of the pixels in area (the source's own coordinates), black outside them, so that
// a blit within one picture reads them before it writes over them.
std::vector<std::uint32_t> CopyArea(const DrawTarget& source, const RECT& area)
{
    int width = area.right - area.left;
    std::vector<std::uint32_t> copy(static_cast<std::size_t>(width) * (area.bottom - area.top), 0);
    for (int y = area.top; y < area.bottom; ++y) {
        if (y < 0 || y >= source.Height)
            continue;
        for (int x = std::max(area.left, 0); x < std::min(area.right, source.Width); ++x)
            copy[static_cast<std::size_t>(y - area.top) * width + (x - area.left)]
                = source.Pixels[static_cast<std::size_t>(y) * source.Width + x];
    }
    return copy;
}

// The name of a whole canvas copied from a bitmap: the same pixels of a source, copied from
// the same place onto a canvas of the same size, give the same pixels and so the same name,
// by which the drawings on the canvas that follow know it. A paint copies its background
// onto a new canvas each time; a few such copies are remembered.
std::uint64_t WholeCopyVersion(std::uint64_t source, const RECT& from, int width, int height)
{
    struct WholeCopy {
        std::uint64_t Source = 0;
        RECT From {};
        int Width = 0;
        int Height = 0;
        std::uint64_t Version = 0;
    };
    static WholeCopy copies[4];
    static std::size_t next = 0;
    for (const WholeCopy& copy : copies) {
        if (copy.Version != 0 && copy.Source == source && SameRect(copy.From, from) && copy.Width == width
            && copy.Height == height)
            return copy.Version;
    }
    WholeCopy& copy = copies[next++ % std::size(copies)];
    copy = WholeCopy { source, from, width, height, NewPixelsVersion() };
    return copy.Version;
}

} // namespace

BOOL BitBlt(HDC destinationHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX, int sourceY,
    DWORD operation)
{
    DeviceContext* destination = FindContext(destinationHandle);
    DeviceContext* source = FindContext(sourceHandle);
    if (!destination || !source)
        return FALSE;
    if (operation != SRCCOPY) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    x = Limit(x, CoordinateLimit);
    y = Limit(y, CoordinateLimit);
    const RECT logical { x, y, x + Limit(width, CoordinateLimit), y + Limit(height, CoordinateLimit) };
    // A copy over the whole of a new canvas writes each of its pixels: clearing them first
    // would be wasted.
    const bool whole = destination != source && destination->Covers(logical);
    DrawTarget to = whole ? destination->TargetToOverwrite() : destination->Target();
    DrawTarget from = source->SourceTarget();
    RECT wanted = to.ToDevice(logical);
    RECT drawn = Intersect(wanted, to.Clip);
    if (IsEmpty(drawn))
        return TRUE;
    RECT sourceArea = from.ToDevice(RECT { sourceX, sourceY, sourceX, sourceY });
    sourceArea.left += drawn.left - wanted.left;
    sourceArea.top += drawn.top - wanted.top;
    sourceArea.right = sourceArea.left + (drawn.right - drawn.left);
    sourceArea.bottom = sourceArea.top + (drawn.bottom - drawn.top);

    std::vector<std::uint32_t> copy;
    PixmanImage sourceImage;
    int readX = sourceArea.left;
    int readY = sourceArea.top;
    if (from.Pixels == to.Pixels) {
        copy = CopyArea(from, sourceArea);
        sourceImage.reset(pixman_image_create_bits(PIXMAN_x8r8g8b8, drawn.right - drawn.left, drawn.bottom - drawn.top,
            copy.data(), (drawn.right - drawn.left) * 4));
        readX = readY = 0;
    } else {
        sourceImage = from.SourceImage();
    }
    PixmanImage destinationImage = to.Image();
    if (!sourceImage || !destinationImage) {
        if (whole)
            std::fill_n(to.Pixels, static_cast<std::size_t>(to.Width) * to.Height, 0);
        return FALSE;
    }
    pixman_image_composite32(PIXMAN_OP_SRC, sourceImage.get(), nullptr, destinationImage.get(), readX, readY, 0, 0,
        drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top);
    if (whole && from.FoundVersion != 0 && to.LeftVersion)
        *to.LeftVersion = WholeCopyVersion(from.FoundVersion, sourceArea, to.Width, to.Height);
    to.Changed(drawn);
    return TRUE;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    DeviceContext* context = FindContext(handle);
    std::uint32_t* pixel = context ? PixelAt(context->Target(), x, y) : nullptr;
    return pixel ? ToColor(*pixel) : CLR_INVALID;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color)
{
    DeviceContext* context = FindContext(handle);
    if (!context)
        return CLR_INVALID;
    DrawTarget target = context->Target();
    std::uint32_t* pixel = PixelAt(target, x, y);
    if (!pixel)
        return CLR_INVALID;
    *pixel = ToPixel(color);
    target.Changed(RECT {});
    return color & 0xFFFFFF;
}

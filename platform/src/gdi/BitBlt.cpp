// BitBlt, GetPixel and SetPixel. A whole canvas copied from a bitmap is named after what it
// copied: the same pixels of a source, copied from the same place onto a canvas of the same
// size, give the same pixels. Where the pixels copied onto already hold what is copied but
// for some areas (PixelsHistory), only those are copied: onto a canvas, when it is next
// reached (DeferredCopy); onto the screen, at once. Onto the screen, whatever it held, only
// the rows that differ from what it holds are copied and reported changed.
#include "DeferredCopy.h"
#include "DeviceContext.h"
#include "screen/ScreenSurface.h"

#include <algorithm>
#include <optional>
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

// The last copy of a bitmap onto the screen, with the history of the bitmap's pixels as it
// was then: while nothing else draws on the screen, the screen holds those pixels there.
struct ScreenCopy {
    RECT Drawn {};
    POINT From {};
    PixelsHistory Copied;
    std::uint64_t Generation = 0;
};

ScreenCopy& LastScreenCopy()
{
    static ScreenCopy copy;
    return copy;
}

// Where the screen's part drawn differs from the source's pixels (source coordinates), when
// it holds a copy of them from before.
std::optional<PixelAreas> ScreenDiffers(const DrawTarget& from, const RECT& drawn, const RECT& sourceArea)
{
    const ScreenCopy& last = LastScreenCopy();
    if (!from.History || last.Generation != ScreenSurface::The().ChangeGeneration() || !SameRect(last.Drawn, drawn)
        || last.From.x != sourceArea.left || last.From.y != sourceArea.top)
        return std::nullopt;
    return from.History->ChangedSince(last.Copied);
}

// The span of part's rows (the destination's coordinates) whose pixels differ from the
// source's, shift away: an area written on since may hold the same pixels again, and what
// the screen is told changed is sent on to the display. Rows are compared from either end
// until one differs. The top bytes, which nothing reads, are left out.
RECT DifferingRows(const DrawTarget& to, const DrawTarget& from, const RECT& part, POINT shift)
{
    if (IsEmpty(part))
        return RECT {};
    const auto width = static_cast<std::size_t>(part.right - part.left);
    auto rowDiffers = [&](LONG y) {
        const std::uint32_t* onScreen = to.Pixels + static_cast<std::size_t>(y) * to.Width + part.left;
        const std::uint32_t* copied
            = from.Pixels + static_cast<std::size_t>(y + shift.y) * from.Width + (part.left + shift.x);
        std::uint32_t differs = 0;
        for (std::size_t x = 0; x < width; ++x)
            differs |= onScreen[x] ^ copied[x];
        return (differs & 0x00FFFFFF) != 0;
    };
    LONG top = part.top;
    while (top < part.bottom && !rowDiffers(top))
        ++top;
    LONG bottom = part.bottom;
    while (bottom > top && !rowDiffers(bottom - 1))
        --bottom;
    return top < bottom ? RECT { part.left, top, part.right, bottom } : RECT {};
}

void KeepScreenCopy(const DrawTarget& from, const RECT& drawn, const RECT& sourceArea)
{
    ScreenCopy& last = LastScreenCopy();
    if (!from.History) {
        last = ScreenCopy {};
        return;
    }
    last = ScreenCopy { drawn, POINT { sourceArea.left, sourceArea.top }, *from.History,
        ScreenSurface::The().ChangeGeneration() };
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

    std::vector<std::uint32_t> readFirst;
    PixmanImage sourceImage;
    int readX = sourceArea.left;
    int readY = sourceArea.top;
    if (from.Pixels == to.Pixels) {
        readFirst = CopyArea(from, sourceArea);
        sourceImage.reset(pixman_image_create_bits(PIXMAN_x8r8g8b8, drawn.right - drawn.left, drawn.bottom - drawn.top,
            readFirst.data(), (drawn.right - drawn.left) * 4));
        readX = readY = 0;
    } else {
        sourceImage = from.SourceImage();
    }
    PixmanImage destinationImage = to.Image();
    if (!sourceImage || !destinationImage) {
        if (whole)
            std::fill_n(to.Pixels, static_cast<std::size_t>(to.Width) * to.Height, 0);
        if (to.History)
            to.History->Forget();
        return FALSE;
    }
    const std::uint64_t copyName = whole && from.FoundVersion != 0 && to.LeftVersion
        ? DrawnPixelsVersion({ WholeCopyDrawing, static_cast<std::int64_t>(from.FoundVersion), sourceArea.left,
            sourceArea.top, sourceArea.right, sourceArea.bottom, to.Width, to.Height })
        : 0;
    if (copyName != 0) {
        *to.LeftVersion = copyName;
        // A canvas that held this copy before, written on since in a few areas, needs only
        // those copied, and maybe not even those (DeferredCopy).
        if (const PixelAreas* since = to.History->ChangedSince(copyName)) {
            DeferCopy(destination->Bitmap.Object, source->Bitmap.Object,
                POINT { sourceArea.left - drawn.left, sourceArea.top - drawn.top }, *since, copyName);
            to.History->Deferred();
            return TRUE;
        }
    }
    auto copy = [&](const RECT& part) {
        pixman_image_composite32(PIXMAN_OP_SRC, sourceImage.get(), nullptr, destinationImage.get(),
            readX + part.left - drawn.left, readY + part.top - drawn.top, 0, 0, part.left, part.top,
            part.right - part.left, part.bottom - part.top);
    };
    // Onto the screen, only the rows that differ from what it holds, which is all the
    // display is sent; where the screen held this bitmap's pixels before, only those of the
    // areas that differ from them now. A copy within the screen (it reads what it
    // overwrites) is made whole, as is one from beyond the source's pixels.
    const bool ontoScreen = to.OnScreen && from.Pixels != to.Pixels;
    auto copyDiffering = [&](const RECT& part) {
        const RECT rows = DifferingRows(to, from, part, POINT { readX - drawn.left, readY - drawn.top });
        if (IsEmpty(rows))
            return;
        copy(rows);
        to.Changed(rows);
    };
    const std::optional<PixelAreas> differing
        = ontoScreen ? ScreenDiffers(from, drawn, sourceArea) : std::optional<PixelAreas> {};
    if (differing) {
        const POINT shift { drawn.left - sourceArea.left, drawn.top - sourceArea.top };
        for (std::size_t i = 0; i < differing->Count; ++i)
            copyDiffering(Intersect(Offset(differing->Rects[i], shift.x, shift.y), drawn));
    } else if (ontoScreen && SameRect(Intersect(sourceArea, RECT { 0, 0, from.Width, from.Height }), sourceArea)) {
        copyDiffering(drawn);
    } else {
        copy(drawn);
        to.Changed(drawn);
    }
    if (to.OnScreen)
        KeepScreenCopy(from, drawn, sourceArea);
    return TRUE;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    DeviceContext* context = FindContext(handle);
    std::uint32_t* pixel = context ? PixelAt(context->SourceTarget(), x, y) : nullptr;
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
    const RECT device = target.ToDevice(RECT { x, y, x + 1, y + 1 });
    target.Changed(device);
    return color & 0xFFFFFF;
}

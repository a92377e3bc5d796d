// Pens, brushes, bitmaps and fonts made, deleted, and described for GetObjectW.
#include "DeviceContext.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <optional>

using namespace Platform;

namespace {

// Both limits apply: a bitmap 16384 wide can be at most 4096 high, as 16384 × 4096 is exactly
// MaxBitmapPixels.
constexpr int MaxBitmapSide = 16384;
constexpr long long MaxBitmapPixels = 64ll * 1024 * 1024;

// Without a buffer the answer is the size the caller must provide; a short buffer gets the leading
// bytes, and the result counts them.
int CopyDescription(const void* description, int wholeSize, int size, void* buffer)
{
    if (!buffer)
        return wholeSize;
    // A negative size would become a huge count in memcpy.
    if (size <= 0)
        return 0;
    int copied = std::min(size, wholeSize);
    std::memcpy(buffer, description, copied);
    return copied;
}

// Black pixels, or nothing for a size past the limits or memory that runs out.
std::optional<BitmapObject> MakeBitmap(long long width, long long height)
{
    // The sides are long long so that neither a negated height nor the product overflows; the side
    // tests come first and keep the product small.
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide
        || width * height > MaxBitmapPixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    BitmapObject bitmap;
    bitmap.Width = static_cast<int>(width);
    bitmap.Height = static_cast<int>(height);
    try {
        bitmap.Pixels = PixelBuffer(bitmap.Width, bitmap.Height);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return std::nullopt;
    }
    return bitmap;
}

} // namespace

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (width < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A width of 0 asks for a pen one pixel wide, so it is stored as 1.
    return static_cast<HPEN>(AddGdiObject(GdiObject { PenObject { style, std::max(width, 1), color } }));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return static_cast<HBRUSH>(AddGdiObject(GdiObject { BrushObject { false, color } }));
}

HBITMAP CreateCompatibleBitmap(HDC context, int width, int height)
{
    if (!FindContext(context))
        return nullptr;
    std::optional<BitmapObject> bitmap = MakeBitmap(width, height);
    return bitmap ? static_cast<HBITMAP>(AddGdiObject(GdiObject { std::move(*bitmap) })) : nullptr;
}

// The pixels are 0x00RRGGBB words, which are the bytes blue, green, red and 0 in memory.
HBITMAP CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    static_assert(std::endian::native == std::endian::little);
    // Cleared before the checks, so that a failure below leaves the caller a null pointer.
    if (bits)
        *bits = nullptr;
    if (context && !FindContext(context))
        return nullptr;
    const BITMAPINFOHEADER* header = info ? &info->bmiHeader : nullptr;
    // Only top-down sections are taken: a negative biHeight puts the top row first, the order in
    // which the pixels are stored.
    if (!header || !bits || section || usage != DIB_RGB_COLORS || header->biSize < sizeof(BITMAPINFOHEADER)
        || header->biBitCount != 32 || header->biCompression != BI_RGB || header->biPlanes != 1
        || header->biHeight >= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Widened before it is negated: -2147483648 has no positive int, but as long long it becomes
    // 2147483648, which MakeBitmap refuses.
    std::optional<BitmapObject> bitmap = MakeBitmap(header->biWidth, -static_cast<long long>(header->biHeight));
    if (!bitmap)
        return nullptr;
    bitmap->Section = true;
    // Taken before the move: a moved vector keeps its storage, so the pointer stays good. Data
    // also clears a reused buffer now, so that a later call doesn't wipe what the caller has
    // drawn.
    void* pixels = bitmap->Pixels.Data();
    auto handle = static_cast<HBITMAP>(AddGdiObject(GdiObject { std::move(*bitmap) }));
    if (handle)
        *bits = pixels;
    return handle;
}

HFONT CreateFontIndirectW(const LOGFONTW* description)
{
    if (!description) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    FontObject font;
    font.Description = *description;
    // A name that fills the field has no terminator of its own.
    font.Description.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(AddGdiObject(GdiObject { std::move(font) }));
}

BOOL DeleteObject(HGDIOBJ handle)
{
    GdiObjectRef object = FindGdiObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A stock object stays in the table, and deleting it still succeeds.
    if (!object->Stock)
        GdiObjects().Remove(reinterpret_cast<std::uintptr_t>(handle));
    return TRUE;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer)
{
    GdiObjectRef object = FindGdiObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (auto* font = GetIf<FontObject>(object))
        return CopyDescription(&font->Description, sizeof(LOGFONTW), size, buffer);
    if (auto* pen = GetIf<PenObject>(object)) {
        LOGPEN description { static_cast<UINT>(pen->Style), POINT { pen->Width, 0 }, pen->Color };
        return CopyDescription(&description, sizeof description, size, buffer);
    }
    if (auto* brush = GetIf<BrushObject>(object)) {
        LOGBRUSH description { brush->Hollow ? BS_NULL : BS_SOLID, brush->Color, 0 };
        return CopyDescription(&description, sizeof description, size, buffer);
    }
    // Fonts, pens and brushes have returned by now, and the pointer is used unchecked: another
    // kind of object needs its own branch above.
    auto* bitmap = GetIf<BitmapObject>(object);
    BITMAP description { 0, bitmap->Width, bitmap->Height, bitmap->Width * 4, 1, 32,
        bitmap->Section ? bitmap->Pixels.Data() : nullptr };
    return CopyDescription(&description, sizeof description, size, buffer);
}

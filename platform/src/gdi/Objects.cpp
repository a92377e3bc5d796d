#include "DeviceContext.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int MaxBitmapSide = 16384;
constexpr long long MaxBitmapPixels = 64ll * 1024 * 1024;

int CopyDescription(const void* description, int wholeSize, int size, void* buffer)
{
    if (!buffer)
        return wholeSize;
    if (size <= 0)
        return 0;
    int copied = std::min(size, wholeSize);
    std::memcpy(buffer, description, copied);
    return copied;
}

} // namespace

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (width < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddGdiObject(GdiObject { PenObject { style, std::max(width, 1), color } });
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return AddGdiObject(GdiObject { BrushObject { false, color } });
}

HBITMAP CreateCompatibleBitmap(HDC context, int width, int height)
{
    if (!FindContext(context))
        return nullptr;
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide
        || static_cast<long long>(width) * height > MaxBitmapPixels) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BitmapObject bitmap;
    bitmap.Width = width;
    bitmap.Height = height;
    try {
        bitmap.Pixels = PixelBuffer(width, height);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return AddGdiObject(GdiObject { std::move(bitmap) });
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
    return AddGdiObject(GdiObject { std::move(font) });
}

BOOL DeleteObject(HGDIOBJ handle)
{
    GdiObjectRef object = FindGdiObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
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
    auto* bitmap = GetIf<BitmapObject>(object);
    BITMAP description { 0, bitmap->Width, bitmap->Height, bitmap->Width * 4, 1, 32, nullptr };
    return CopyDescription(&description, sizeof description, size, buffer);
}

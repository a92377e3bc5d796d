// Device contexts made and released, the objects and colours selected into them, and what
// GetDeviceCaps tells of the screen.
#include "DeviceContext.h"
#include "ScreenContext.h"
#include "platform/testing.h"
#include "screen/ScreenSurface.h"

using namespace Platform;

namespace {

// Builds device contexts, hands them out as handles and changes what is selected into them.
// NewContext fills the slots with stock objects, AddContext keeps the context, and later calls
// reach it through FindContext. The context's kind decides which call may release it and whether
// it takes a bitmap. A Selection pairs the caller's handle with the object found for it, so
// SelectObject can return the earlier handle.
Selection Select(HGDIOBJ handle)
{
    return Selection { handle, FindGdiObject(handle) };
}

DeviceContext NewContext(ContextKind kind)
{
    DeviceContext context;
    context.Kind = kind;
    context.Pen = Select(GetStockObject(BLACK_PEN));
    context.Brush = Select(GetStockObject(WHITE_BRUSH));
    context.Font = Select(GetStockObject(SYSTEM_FONT));
    // Only a memory context starts with a bitmap, and SelectBitmap counts on it: it reads the old
    // bitmap without a check.
    if (kind == ContextKind::Memory)
        context.Bitmap = Select(DefaultBitmap());
    return context;
}

HDC NewScreenContext(ContextKind kind, POINT origin, const RECT& clip)
{
    DeviceContext context = NewContext(kind);
    context.Origin = origin;
    context.Clip = clip;
    return AddContext(std::move(context));
}

// The kind must match, so DeleteDC can't remove a context from OpenScreenContext or
// OpenWindowContext, nor can their closing calls remove a memory one.
bool Release(HDC handle, ContextKind kind)
{
    DeviceContext* context = FindContext(handle);
    if (!context || context->Kind != kind)
        return false;
    RemoveContext(handle);
    return true;
}

// The slot of the context that an object of this kind goes into.
Selection* SlotFor(DeviceContext& context, const GdiObjectRef& object)
{
    if (GetIf<PenObject>(object))
        return &context.Pen;
    if (GetIf<BrushObject>(object))
        return &context.Brush;
    if (GetIf<FontObject>(object))
        return &context.Font;
    // What is no pen, brush or font is taken for a bitmap; SelectObject has put bitmaps through
    // SelectBitmap by then.
    return &context.Bitmap;
}

// A bitmap goes into one context at a time, except a stock one, which each new memory context
// shares.
bool SelectBitmap(DeviceContext& context, const GdiObjectRef& object)
{
    auto* bitmap = GetIf<BitmapObject>(object);
    if (context.Kind != ContextKind::Memory || (bitmap->Selected && !object->Stock))
        return false;
    if (context.Bitmap.Object == object)
        return true;
    // Frees the old bitmap for another context. On a stock bitmap that others still hold, clearing
    // the flag does no harm, since the check above passes over it.
    GetIf<BitmapObject>(context.Bitmap.Object)->Selected = false;
    bitmap->Selected = true;
    return true;
}

} // namespace

namespace Platform {

HDC OpenScreenContext(POINT origin, const RECT& clip)
{
    return NewScreenContext(ContextKind::Paint, origin, clip);
}

void CloseScreenContext(HDC context)
{
    Release(context, ContextKind::Paint);
}

HDC OpenWindowContext(POINT origin, const RECT& clip)
{
    return NewScreenContext(ContextKind::Screen, origin, clip);
}

bool CloseWindowContext(HDC context)
{
    return Release(context, ContextKind::Screen);
}
} // namespace Platform

HDC CreateCompatibleDC(HDC context)
{
    // A null context is accepted, but an unknown one is not. Nothing else is taken from it: the
    // new context is the same either way.
    if (context && !FindContext(context))
        return nullptr;
    return AddContext(NewContext(ContextKind::Memory));
}

BOOL DeleteDC(HDC context)
{
    return Release(context, ContextKind::Memory) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC context, int index)
{
    if (!FindContext(context))
        return 0;
    const Device::ScreenSettings& screen = ScreenSurface::The().Settings();
    // Works in tenths of a millimetre, then rounds: 800 pixels at 96 dpi give 2116 tenths, plus 5
    // and divided by 10, 212. A dpi of 0 or less gives 0 instead of a division by zero.
    auto millimetres = [](int pixels, int dpi) { return dpi > 0 ? (pixels * 254 / dpi + 5) / 10 : 0; };
    switch (index) {
    case HORZRES:
        return screen.Width;
    case VERTRES:
        return screen.Height;
    case LOGPIXELSX:
        return screen.DpiX;
    case LOGPIXELSY:
        return screen.DpiY;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case HORZSIZE:
        return millimetres(screen.Width, screen.DpiX);
    case VERTSIZE:
        return millimetres(screen.Height, screen.DpiY);
    default:
        return 0;
    }
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle)
{
    DeviceContext* context = FindContext(handle);
    GdiObjectRef object = FindGdiObject(objectHandle);
    if (!context || !object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // This must come before the slot is overwritten, as SelectBitmap finds the old bitmap there to
    // clear its flag. A refusal leaves the context as it was.
    if (GetIf<BitmapObject>(object) && !SelectBitmap(*context, object)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Selection* slot = SlotFor(*context, object);
    HGDIOBJ previous = slot->Handle;
    *slot = Selection { objectHandle, std::move(object) };
    return previous;
}

COLORREF SetTextColor(HDC handle, COLORREF color)
{
    DeviceContext* context = FindContext(handle);
    if (!context)
        return CLR_INVALID;
    return std::exchange(context->TextColor, color);
}

COLORREF GetTextColor(HDC handle)
{
    DeviceContext* context = FindContext(handle);
    return context ? context->TextColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF color)
{
    DeviceContext* context = FindContext(handle);
    if (!context)
        return CLR_INVALID;
    return std::exchange(context->BkColor, color);
}

int SetBkMode(HDC handle, int mode)
{
    DeviceContext* context = FindContext(handle);
    if (!context)
        return 0;
    // Neither mode is 0, so 0 can stand for failure.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return std::exchange(context->BkMode, mode);
}

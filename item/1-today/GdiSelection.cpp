#include "GdiSelection.h"

GdiSelection::~GdiSelection()
{
    GdiSelection::Free();
}

void GdiSelection::Free()
{
    if (!Handle)
        return;
    if (Previous)
        SelectObject(Context, Previous);
    DeleteObject(Handle);
    Handle = nullptr;
}

PenSelection::PenSelection(HDC context, int width, COLORREF color)
    : GdiSelection(context)
{
    Handle = CreatePen(PS_SOLID, width, color);
    Previous = SelectObject(context, Handle);
}

MemoryCanvas::MemoryCanvas(HDC source, int width, int height)
    : GdiSelection(source)
    , Width(width)
    , Height(height)
{
    MemoryContext = CreateCompatibleDC(source);
    // Compatible with the paint context, not the memory context, so that it has the
    // screen's depth rather than the memory context's first 1 × 1 bitmap's.
    Bitmap = CreateCompatibleBitmap(source, width, height);
    Previous = SelectObject(MemoryContext, Bitmap);
    OwnsBitmap = true;
}

MemoryCanvas::~MemoryCanvas()
{
    MemoryCanvas::Free();
}

void MemoryCanvas::Free()
{
    if (!MemoryContext)
        return;
    SelectObject(MemoryContext, Previous);
    DeleteDC(MemoryContext);
    MemoryContext = nullptr;
    if (OwnsBitmap)
        DeleteObject(Bitmap);
    Bitmap = nullptr;
}

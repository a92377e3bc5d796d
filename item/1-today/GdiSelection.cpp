#include "GdiSelection.h"

GdiSelection::GdiSelection(HDC context, GdiObject object)
    : Handle(std::move(object))
{
    Selected.emplace(context, Handle.get());
}

void GdiSelection::Free()
{
    Selected.reset();
    Handle.reset();
}

PenSelection::PenSelection(HDC context, int width, COLORREF color)
    : GdiSelection(context, GdiObject(CreatePen(PS_SOLID, width, color)))
{
}

MemoryCanvas::MemoryCanvas(HDC source, int width, int height)
    : Width(width)
    , Height(height)
    // Compatible with the paint context, not the memory context, so that it has the
    // screen's depth rather than the memory context's first 1 × 1 bitmap's.
    , Bitmap(CreateCompatibleBitmap(source, width, height))
    , Context(CreateCompatibleDC(source))
{
    if (Context)
        SelectedBitmap.emplace(Context.get(), Bitmap.get());
}

void MemoryCanvas::Free()
{
    SelectedBitmap.reset();
    Context.reset();
    Bitmap.reset();
}

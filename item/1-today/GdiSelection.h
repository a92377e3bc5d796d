// GDI objects selected into a context for a while: each selection is undone, and what it
// owns deleted, on every way out.
#pragma once

#include "platform/owners.h"

#include <optional>

// Owns one GDI object selected into a context, and the object it replaced there.
class GdiSelection {
public:
    GdiSelection(const GdiSelection&) = delete;
    GdiSelection& operator=(const GdiSelection&) = delete;
    virtual ~GdiSelection() = default;

    // Puts the replaced object back (when there was one) and deletes the owned one. A
    // second call does nothing.
    virtual void Free();

protected:
    // Takes the object and selects it into the context.
    GdiSelection(HDC context, GdiObject object);

private:
    // Declared in this order so that the selection is undone before the object goes.
    GdiObject Handle;
    std::optional<RestoringSelection> Selected;
};

// A solid pen of the given width and colour, selected into the context.
class PenSelection : public GdiSelection {
public:
    PenSelection(HDC context, int width, COLORREF color);
};

// An off-screen canvas: a memory context holding a bitmap compatible with the source
// context, width × height pixels, both deleted by Free.
class MemoryCanvas {
public:
    MemoryCanvas(HDC source, int width, int height);
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    // Puts the replaced bitmap back and deletes the memory context and the bitmap; nothing
    // once the context is gone.
    void Free();

    // The context to draw into; null once freed.
    HDC Canvas() const { return Context.get(); }

    const int Width;
    const int Height;

private:
    // Declared in the order they are made, so that they go in the reverse one: the
    // selection undone, then the context, then the bitmap.
    GdiObject Bitmap;
    MemoryContext Context;
    std::optional<RestoringSelection> SelectedBitmap;
};

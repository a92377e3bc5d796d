// GDI objects that live for one paint: each is selected into a context and given back,
// selection undone and object deleted, on every way out.
#pragma once

#include "platform/gdi.h"

// Owns one GDI object selected into a context, and the object it replaced there.
class GdiSelection {
public:
    GdiSelection(const GdiSelection&) = delete;
    GdiSelection& operator=(const GdiSelection&) = delete;
    virtual ~GdiSelection();

    // Puts the replaced object back (when there was one) and deletes the owned one. A
    // second call does nothing.
    virtual void Free();

protected:
    explicit GdiSelection(HDC context)
        : Context(context)
    {
    }

    HGDIOBJ Handle = nullptr;
    HGDIOBJ Previous = nullptr;
    HDC Context;
};

// A solid pen of the given width and colour, selected into the context.
class PenSelection : public GdiSelection {
public:
    PenSelection(HDC context, int width, COLORREF color);
};

// An off-screen canvas: a memory context holding a bitmap compatible with the source
// context, width × height pixels, both deleted by Free.
class MemoryCanvas : public GdiSelection {
public:
    MemoryCanvas(HDC source, int width, int height);
    ~MemoryCanvas() override;

    // Puts the replaced bitmap back and deletes the memory context and the bitmap; nothing
    // once the context is gone.
    void Free() override;

    // The context to draw into; null once freed.
    HDC Canvas() const { return MemoryContext; }

    const int Width;
    const int Height;

private:
    // NOTE: A context is not a GDI object here (the two kinds of handle are apart), so the
    // memory context has a field of its own and the base's handle stays null.
    HDC MemoryContext = nullptr;
    HBITMAP Bitmap = nullptr;
    bool OwnsBitmap = false;
};

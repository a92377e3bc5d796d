// A device context: where it draws, its clip, its selected objects and its text state.
#pragma once

#include "GdiObject.h"
#include "PixelsHistory.h"
#include "Pixman.h"
#include "core/Rect.h"

#include <cstdint>

namespace Platform {

enum class ContextKind {
    Memory, // CreateCompatibleDC: draws on its selected bitmap
    Screen, // GetDC: the screen or a window's part of it
    Paint, // OpenScreenContext: the window system's paint contexts
};

struct Selection {
    HGDIOBJ Handle = nullptr;
    GdiObjectRef Object;
};

// The pixels one drawing call works on, with the context's origin and clip in the
// pixels' own coordinates. Valid for the length of one call.
struct DrawTarget {
    std::uint32_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    POINT Origin {};
    RECT Clip {};
    bool OnScreen = false;
    // A pixman image over the pixels that outlives the call, when there is one.
    pixman_image_t* Surface = nullptr;
    // A DIB section's pixels, which its program reads as they are.
    bool Section = false;
    // A memory bitmap's pixels by name (BitmapObject::Version): the name they had when the
    // call began, and where the call names what it leaves, which the access has already
    // named anew. 0 and null where pixels have no name to trust (the screen, a DIB
    // section), and where the call only reads them.
    std::uint64_t FoundVersion = 0;
    std::uint64_t* LeftVersion = nullptr;
    // What a memory bitmap's pixels held before by name, where they have names; Changed
    // adds each call's area to it.
    PixelsHistory* History = nullptr;
    // A memory bitmap whose pixels have names; a copy onto it may still wait (DeferredCopy)
    // when the target came from TargetToDrawOn.
    BitmapObject* Bitmap = nullptr;

    // The pixels as a pixman image with the clip as its clip region; null when pixman
    // runs out of memory.
    PixmanImage Image() const;
    // The pixels as a pixman image to read from, without a clip.
    PixmanImage SourceImage() const;
    // Same, clipped further to a rectangle in logical coordinates.
    PixmanImage Image(const RECT& logicalClip) const;
    RECT ToDevice(const RECT& logical) const;
    // To be called after drawing on area (the pixels' coordinates). pixman leaves 0xFF in
    // the unused top byte, which nothing that draws reads (every image here is x8r8g8b8);
    // the readers of pixels clear it (GetPixel, the screen's readers), and a DIB section's
    // is cleared here, as its program reads it. A drawing on the screen tells the screen's
    // watchers, and a memory bitmap's history.
    void Changed(const RECT& area) const;
    // Makes a copy still waiting for the pixels, before the call draws on them otherwise
    // than by putting its drawing off too (DeferDrawing).
    void MakeDeferredCopy() const;
};

// A target's pixels are 0x00RRGGBB; GDI's colours are 0x00BBGGRR.
constexpr std::uint32_t ToPixel(COLORREF color)
{
    return (static_cast<std::uint32_t>(GetRValue(color)) << 16) | (static_cast<std::uint32_t>(GetGValue(color)) << 8)
        | GetBValue(color);
}
constexpr COLORREF ToColor(std::uint32_t pixel)
{
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

struct DeviceContext {
    ContextKind Kind = ContextKind::Memory;
    // Screen contexts: the screen position of logical (0, 0) and what they may draw on.
    POINT Origin {};
    RECT Clip {};

    Selection Pen;
    Selection Brush;
    Selection Font;
    Selection Bitmap;

    COLORREF TextColor = RGB(0, 0, 0);
    COLORREF BkColor = RGB(255, 255, 255);
    int BkMode = OPAQUE;

    DrawTarget Target() const;
    // Same, for a call that only reads the pixels: their name stays.
    DrawTarget SourceTarget() const;
    // Same, for a drawing that writes every pixel of a memory context's bitmap before it
    // reads any (see Covers): a new bitmap's old pixels are not cleared first.
    DrawTarget TargetToOverwrite() const;
    // Same as Target, for a drawing that may be put off after a copy still waiting for the
    // pixels (DeferDrawing); it calls MakeDeferredCopy before it draws otherwise.
    DrawTarget TargetToDrawOn() const;
    // Whether a rectangle (logical coordinates) covers all of a memory context's bitmap.
    bool Covers(const RECT& logical) const;

private:
    DrawTarget BitmapTarget(BitmapObject& bitmap, std::uint32_t* pixels, bool writing, bool keepDeferred = false) const;
};

// The context a handle names, or null (with ERROR_INVALID_HANDLE) when it is not open.
DeviceContext* FindContext(HDC handle);

HDC AddContext(DeviceContext context);
// Takes the context out of the table and lets go of what it had selected.
void RemoveContext(HDC handle);

// How many contexts are open.
std::size_t ContextCount();

// Coordinates past this reach beyond any surface; clamping callers' values to it keeps
// the arithmetic on them from overflowing.
constexpr int CoordinateLimit = 1 << 28;
int Limit(int value, int limit);

} // namespace Platform

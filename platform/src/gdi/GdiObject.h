// Pens, brushes, bitmaps and fonts, and the one table of handles that names them.
#pragma once

#include "PixelBuffer.h"
#include "core/HandleTable.h"
#include "platform/gdi.h"

#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace Platform {

class DrawnText;
class Font;
class TextLayoutCache;

struct PenObject {
    int Style = PS_SOLID;
    int Width = 1;
    COLORREF Color = 0;
};

struct BrushObject {
    bool Hollow = false;
    COLORREF Color = 0;
};

// 0x00RRGGBB pixels, row by row.
// A name for a bitmap's pixels as they are: never given to two different pixel states, so
// that a drawing which finds the name of the pixels it found last time knows them without
// comparing them.
std::uint64_t NewPixelsVersion();

// What decides the pixels a drawing leaves, when nothing else does: its kind first, then the
// name of the pixels it found or copied, what it drew and where.
using DrawingKey = std::array<std::int64_t, 12>;
enum DrawingKind : std::int64_t {
    WholeCopyDrawing = 1, // a bitmap's area copied over all of another
    ImageDrawing, // an image composed at its own size or as a scaled copy (DrawableImage)
};
// The name of the pixels such a drawing leaves: the same drawing on the same pixels gets
// the same name, by which what is drawn or copied next knows them. The last few are
// remembered; a drawing not among them gets a new name.
std::uint64_t DrawnPixelsVersion(const DrawingKey& drawing);

struct BitmapObject {
    int Width = 0;
    int Height = 0;
    PixelBuffer Pixels;
    // Its pixels' name, new at each access that may write them (see DrawTarget). A DIB
    // section's program writes its pixels without asking, so theirs is never trusted.
    std::uint64_t Version = NewPixelsVersion();
    // Whether a memory context holds it: a bitmap goes into one at a time.
    bool Selected = false;
    // A DIB section's program reaches its pixels, so they never move.
    bool Section = false;
};

struct FontObject {
    LOGFONTW Description {};
    // Made on first use: matching a face and opening it is too slow to do for every font
    // that is only created and described.
    std::shared_ptr<Font> Realized;
    std::shared_ptr<TextLayoutCache> Layouts; // of the texts last drawn in it
    std::shared_ptr<DrawnText> LastDrawn; // made on the first text drawn with this font
};

struct GdiObject {
    std::variant<PenObject, BrushObject, BitmapObject, FontObject> Value;
    bool Stock = false;
};

// An object lives while its handle or any context it is selected into holds it.
using GdiObjectRef = std::shared_ptr<GdiObject>;

HandleTable<GdiObjectRef>& GdiObjects();

HGDIOBJ AddGdiObject(GdiObject object);

// The object a handle names, or null for a stale or forged handle.
GdiObjectRef FindGdiObject(HGDIOBJ handle);

template <typename T> T* GetIf(const GdiObjectRef& object)
{
    return object ? std::get_if<T>(&object->Value) : nullptr;
}

// The 1 × 1 bitmap that a new memory context holds.
HBITMAP DefaultBitmap();

} // namespace Platform

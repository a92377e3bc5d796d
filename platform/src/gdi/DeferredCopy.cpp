// The one whole copy put off until its destination is next reached, with the draws put off
// after it.
#include "DeferredCopy.h"

#include <algorithm>
#include <array>

namespace Platform {

namespace {

// Keeps a single record of a copy that waits, shared by the whole process. DeferCopy starts it,
// DeferDrawing adds draws and replaces the areas still to be made, and SettleDeferredCopy has Make
// carry it out before pixels it depends on are reached. Names are given out ahead of the pixels,
// so Make must either leave what they promise or make the history forget them.
struct Drawing {
    DrawableImage* Image = nullptr;
    DrawnPart Part;
    RECT Drawn {};
    std::uint64_t Name = 0;
};

struct Waiting {
    // The destination is not kept alive for the copy: freed first, it needs none.
    std::weak_ptr<GdiObject> Destination;
    // Held strongly, so the pixels to copy outlive their owner's release. Null means that nothing
    // waits.
    GdiObjectRef Source;
    POINT Shift {};
    std::array<Drawing, 8> Drawings {};
    std::size_t DrawingCount = 0;
    // Where the destination's pixels differ from those the copy and the draws leave.
    PixelAreas Areas;
    // The names those pixels will have had, the last the one they are left with.
    PixelsHistory Names;
};

Waiting& TheWaiting()
{
    static Waiting waiting;
    return waiting;
}

BitmapObject* WaitingFor(const BitmapObject& bitmap)
{
    GdiObjectRef destination = TheWaiting().Destination.lock();
    auto* found = GetIf<BitmapObject>(destination);
    return found == &bitmap ? found : nullptr;
}

// Each area is copied, then drawn over in the order of the draws, as a later one may cover an
// earlier. With nothing waiting it only resets the record.
void Make()
{
    Waiting& waiting = TheWaiting();
    GdiObjectRef destination = waiting.Destination.lock();
    auto* bitmap = GetIf<BitmapObject>(destination);
    auto* source = GetIf<BitmapObject>(waiting.Source);
    pixman_image_t* to = bitmap ? bitmap->Pixels.Image() : nullptr;
    pixman_image_t* from = source ? source->Pixels.Image() : nullptr;
    if (to && from) {
        // A drawing leaves its clip on the bitmap's image.
        pixman_image_set_clip_region32(to, nullptr);
        PixelsHistory& history = bitmap->Pixels.History();
        // Set before the loop, so that a Forget within it isn't overwritten by the promised names.
        history = waiting.Names;
        for (std::size_t i = 0; i < waiting.Areas.Count; ++i) {
            const RECT& area = waiting.Areas.Rects[i];
            pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, area.left + waiting.Shift.x,
                area.top + waiting.Shift.y, 0, 0, area.left, area.top, area.right - area.left, area.bottom - area.top);
            for (std::size_t drawing = 0; drawing < waiting.DrawingCount; ++drawing) {
                const Drawing& draw = waiting.Drawings[drawing];
                // When the image can't write its drawn pixels under this name, it is scaled and
                // composed again, for this area only.
                if (draw.Image->WriteDrawn(draw.Name, draw.Drawn, area, bitmap->Pixels.Data(), bitmap->Width))
                    continue;
                pixman_image_t* image = draw.Image->ScaledTo(draw.Part.ScaledWidth, draw.Part.ScaledHeight);
                if (image)
                    ComposeImage(to, image, draw.Part, draw.Drawn, area);
                else
                    history.Forget();
            }
        }
    } else if (bitmap) {
        bitmap->Pixels.History().Forget();
    }
    waiting = Waiting {};
}

} // namespace

void DeferCopy(const GdiObjectRef& destination, const GdiObjectRef& source, POINT shift, const PixelAreas& areas,
    std::uint64_t name)
{
    // Besides finishing the older copy, this empties the record: the draws and names of the last
    // one would otherwise carry over, as they aren't reset below.
    Make();
    Waiting& waiting = TheWaiting();
    waiting.Destination = destination;
    waiting.Source = source;
    waiting.Shift = shift;
    waiting.Areas = areas;
    waiting.Names.Named(name);
}

std::uint64_t DeferredCopyName(const BitmapObject& bitmap)
{
    return WaitingFor(bitmap) ? TheWaiting().Names.Name() : 0;
}

bool DeferDrawing(
    const DrawTarget& target, DrawableImage& image, const DrawnPart& part, const RECT& drawn, std::uint64_t name)
{
    Waiting& waiting = TheWaiting();
    // The draw must have found just what the waiting work will leave, and a ninth draw is refused.
    if (!target.Bitmap || !target.History || !target.LeftVersion || !WaitingFor(*target.Bitmap)
        || waiting.Names.Name() != target.FoundVersion || waiting.DrawingCount == waiting.Drawings.size())
        return false;
    const PixelAreas* since = target.History->ChangedSince(name);
    if (!since)
        return false;
    waiting.Drawings[waiting.DrawingCount++] = Drawing { &image, part, drawn, name };
    // Replaces the areas, not adds to them: if the copy left two and the pixels differ from this
    // draw's result in one, only that one is copied and drawn.
    waiting.Areas = *since;
    waiting.Names.Wrote(target.FoundVersion, drawn, name);
    *target.LeftVersion = name;
    target.History->Deferred();
    return true;
}

void SettleDeferredCopy(const BitmapObject& bitmap, bool writing)
{
    Waiting& waiting = TheWaiting();
    // Reading the source can go on while the copy waits; writing it would change what is copied.
    if (waiting.Source && (WaitingFor(bitmap) || (writing && GetIf<BitmapObject>(waiting.Source) == &bitmap)))
        Make();
}

void SettleDeferredCopy(const DrawableImage& image)
{
    Waiting& waiting = TheWaiting();
    // Entries past the count hold no draw and are left out. Those before it point to their images
    // without owning them.
    const auto end = waiting.Drawings.begin() + waiting.DrawingCount;
    if (std::any_of(waiting.Drawings.begin(), end, [&](const Drawing& drawing) { return drawing.Image == &image; }))
        Make();
}

} // namespace Platform

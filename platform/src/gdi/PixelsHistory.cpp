// The names a bitmap's pixels had, with the areas written since each.
#include "PixelsHistory.h"

#include <algorithm>

namespace Platform {

namespace {

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

} // namespace

// The union may grow past what was written but must not miss any of it. With six held, adding
// (90,90,100,100) to a last (0,0,10,10) leaves (0,0,100,100).
void PixelAreas::Add(const RECT& rect)
{
    if (IsEmpty(rect))
        return;
    for (std::size_t i = 0; i < Count; ++i) {
        if (Inside(rect, Rects[i]))
            return;
    }
    if (Count == Most)
        Rects[Most - 1] = Bounding(Rects[Most - 1], rect);
    else
        Rects[Count++] = rect;
}

void PixelAreas::Add(const PixelAreas& other)
{
    for (std::size_t i = 0; i < other.Count; ++i)
        Add(other.Rects[i]);
}

// Overlapping rectangles count twice, so this is an upper bound, good enough for comparing costs.
long long PixelAreas::PixelCount() const
{
    long long pixels = 0;
    for (std::size_t i = 0; i < Count; ++i)
        pixels += static_cast<long long>(Rects[i].right - Rects[i].left) * (Rects[i].bottom - Rects[i].top);
    return pixels;
}

void PixelsHistory::Expect(std::uint64_t found)
{
    // After a carry the name found is expected to differ from Current; otherwise a difference
    // means a write that was not recorded here.
    if (Unsettled || (!Carried && found != Current))
        Forget();
    Unsettled = true;
}

void PixelsHistory::Wrote(std::uint64_t found, const RECT& area, std::uint64_t left)
{
    // A repeated report of the same call only adds its area; a second entry for the same name
    // would push out an older one.
    const bool again = Current == left && !Unsettled && Count > 0 && Entries[0].Name == found;
    if (!again) {
        if (found != Current)
            Count = 0;
        // A carried storage's pixels are not those of the new bitmap's first name.
        if (!Carried) {
            // Makes room at the front: 3 entries move to places 1 to 3, while of 8 the oldest
            // drops out.
            std::move_backward(Entries.begin(), Entries.begin() + std::min(Count, MostNames - 1),
                Entries.begin() + std::min(Count + 1, MostNames));
            Entries[0] = Entry { found, {} };
            Count = std::min(Count + 1, MostNames);
        }
    }
    // The area was written after every name still listed, so each entry takes it.
    for (std::size_t i = 0; i < Count; ++i)
        Entries[i].Since.Add(area);
    Current = left;
    Unsettled = false;
    Carried = false;
}

void PixelsHistory::Forget()
{
    Count = 0;
    Current = 0;
    Unsettled = false;
    Carried = false;
}

void PixelsHistory::Named(std::uint64_t name)
{
    Forget();
    Current = name;
}

void PixelsHistory::Deferred()
{
    // Nothing was written, so Current and the entries still hold; Carried lets the next Expect
    // accept another name.
    Unsettled = false;
    Carried = true;
}

void PixelsHistory::Carry()
{
    if (Unsettled)
        Forget();
    Carried = true;
}

// The pointer leads into this history and holds only until it changes. An empty result means no
// difference, unlike null.
const PixelAreas* PixelsHistory::ChangedSince(std::uint64_t name) const
{
    static const PixelAreas none;
    if (Current == 0 || name == 0)
        return nullptr;
    if (name == Current)
        return &none;
    // The latest entry comes first, so a name listed twice gives its smaller set of changes.
    for (std::size_t i = 0; i < Count; ++i) {
        if (Entries[i].Name == name)
            return &Entries[i].Since;
    }
    return nullptr;
}

std::optional<PixelAreas> PixelsHistory::ChangedSince(const PixelsHistory& earlier) const
{
    if (Unsettled || Carried || earlier.Unsettled || earlier.Carried)
        return std::nullopt;
    // The pixels of a name both histories know are the same: from them, each side changed
    // its own areas. The name with the least changed pixels gives the fewest to copy.
    std::optional<PixelAreas> least;
    // If the earlier side wrote P since a shared name and this side wrote Q, the two can differ
    // only within P and Q together.
    auto consider = [&](std::uint64_t name, const PixelAreas& sinceEarlier) {
        const PixelAreas* sinceNow = ChangedSince(name);
        if (!sinceNow)
            return;
        PixelAreas changed = *sinceNow;
        changed.Add(sinceEarlier);
        if (!least || changed.PixelCount() < least->PixelCount())
            least = changed;
    };
    if (earlier.Current != 0)
        consider(earlier.Current, PixelAreas {});
    for (std::size_t i = 0; i < earlier.Count; ++i)
        consider(earlier.Entries[i].Name, earlier.Entries[i].Since);
    return least;
}

} // namespace Platform

// What a bitmap's pixels held before, by the names they had (BitmapObject::Version), so that a
// copy onto them, or of them, rewrites only what differs from what the other side holds.
#pragma once

#include "core/Rect.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Platform {

// A few rectangles whose union covers an area; more are merged into the last one.
struct PixelAreas {
    static constexpr std::size_t Most = 6;

    std::array<RECT, Most> Rects {};
    std::size_t Count = 0;

    void Add(const RECT& rect);
    void Add(const PixelAreas& other);
    long long PixelCount() const;
};

// For each of the last few names the pixels had, the areas written since: outside them the
// pixels are still those of that name. Kept with the pixels' storage, which a freed
// bitmap hands to the next one of its size with its old pixels (PixelBuffer).
class PixelsHistory {
public:
    // Before a call that may write the pixels, named found when it began. A call before
    // that did not say where it wrote leaves nothing known.
    void Expect(std::uint64_t found);
    // A call that found the pixels named found wrote on area and left them named left. A
    // call may say so more than once.
    void Wrote(std::uint64_t found, const RECT& area, std::uint64_t left);
    // The pixels were written without a name.
    void Forget();
    // The pixels are now those named name, wholly.
    void Named(std::uint64_t name);
    // The call that expected to write put its write off (DeferredCopy): the pixels keep
    // their name, which is no longer the bitmap's.
    void Deferred();
    // The storage went to a new bitmap with its pixels as they are: the next name it finds
    // is the new bitmap's, not its pixels'.
    void Carry();
    // The name the pixels have, or 0 when it is not known.
    std::uint64_t Name() const { return Current; }

    // Where the pixels differ from those named name; null when that is not known.
    const PixelAreas* ChangedSince(std::uint64_t name) const;
    // Where the pixels differ from what they were when earlier was taken (a copy of this
    // history); nothing when that is not known.
    std::optional<PixelAreas> ChangedSince(const PixelsHistory& earlier) const;

private:
    struct Entry {
        std::uint64_t Name = 0;
        PixelAreas Since;
    };
    static constexpr std::size_t MostNames = 8;

    std::array<Entry, MostNames> Entries {}; // the latest first
    std::size_t Count = 0;
    std::uint64_t Current = 0;
    bool Unsettled = false; // between Expect and Wrote
    bool Carried = false;
};

} // namespace Platform

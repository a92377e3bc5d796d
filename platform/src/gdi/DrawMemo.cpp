// Replaying a kept drawing: at once where the pixels carry the name they had before it, else
// row by row, each compared with what the drawing found.
#include "DrawMemo.h"

#include <cstring>

namespace Platform {

namespace {

// Calls visit(row, offset) for each of the area's rows in the target, offset counting the
// area's pixels above the row, while it returns true.
template <typename Visit> bool EachRow(const DrawTarget& target, const RECT& area, Visit visit)
{
    const std::size_t width = static_cast<std::size_t>(area.right - area.left);
    std::size_t offset = 0;
    for (int y = area.top; y < area.bottom; ++y, offset += width) {
        if (!visit(target.Pixels + static_cast<std::size_t>(y) * target.Width + area.left, offset))
            return false;
    }
    return true;
}

std::size_t RowBytes(const RECT& area)
{
    return static_cast<std::size_t>(area.right - area.left) * sizeof(std::uint32_t);
}

} // namespace

bool DrawMemo::Replay(const DrawTarget& target, const RECT& area)
{
    if (!Complete || !SameRect(area, Area) || !Fits(target, area))
        return false;
    const std::size_t bytes = RowBytes(area);
    if (BeforeVersion != 0 && target.FoundVersion == BeforeVersion && target.LeftVersion) {
        EachRow(target, area, [&](std::uint32_t* row, std::size_t offset) {
            std::memcpy(row, &After[offset], bytes);
            return true;
        });
        *target.LeftVersion = AfterVersion;
        return true;
    }
    // Row by row, each row replaced while it is still in the cache; a row that differs
    // puts the ones before it back as they were.
    std::size_t replaced = 0;
    const bool same = EachRow(target, area, [&](std::uint32_t* row, std::size_t offset) {
        if (std::memcmp(row, &Before[offset], bytes) != 0)
            return false;
        std::memcpy(row, &After[offset], bytes);
        replaced = offset + (area.right - area.left);
        return true;
    });
    if (same) {
        // The pixels found now get the kept result's name next time.
        KeepVersions(target);
        return true;
    }
    EachRow(target, area, [&](std::uint32_t* row, std::size_t offset) {
        if (offset >= replaced)
            return false;
        std::memcpy(row, &Before[offset], bytes);
        return true;
    });
    return false;
}

void DrawMemo::Found(const DrawTarget& target, const RECT& area)
{
    Complete = false;
    Keeping = Fits(target, area);
    if (!Keeping)
        return;
    Area = area;
    const auto count = static_cast<std::size_t>(area.right - area.left) * (area.bottom - area.top);
    Before.resize(count);
    After.resize(count);
    const std::size_t bytes = RowBytes(area);
    EachRow(target, area, [&](const std::uint32_t* row, std::size_t offset) {
        std::memcpy(&Before[offset], row, bytes);
        return true;
    });
}

void DrawMemo::Left(const DrawTarget& target, const RECT& changed)
{
    const RECT part = Intersect(changed, Area);
    if (!Keeping || IsEmpty(part)) {
        Keeping = false;
        return;
    }
    // Moves the part's rows to the front of Before, each to an offset no later than its
    // own, so that none is overwritten before it moved.
    const std::size_t width = static_cast<std::size_t>(Area.right - Area.left);
    const std::size_t partWidth = static_cast<std::size_t>(part.right - part.left);
    for (int y = part.top; y < part.bottom; ++y) {
        const std::size_t from = static_cast<std::size_t>(y - Area.top) * width + (part.left - Area.left);
        std::memmove(&Before[static_cast<std::size_t>(y - part.top) * partWidth], &Before[from], RowBytes(part));
    }
    Area = part;
    Left(target);
}

void DrawMemo::Left(const DrawTarget& target)
{
    if (!Keeping || !Fits(target, Area))
        return;
    const std::size_t bytes = RowBytes(Area);
    EachRow(target, Area, [&](const std::uint32_t* row, std::size_t offset) {
        std::memcpy(&After[offset], row, bytes);
        return true;
    });
    Keeping = false;
    Complete = true;
    KeepVersions(target);
}

void DrawMemo::KeepVersions(const DrawTarget& target)
{
    BeforeVersion = target.LeftVersion ? target.FoundVersion : 0;
    AfterVersion = BeforeVersion != 0 ? *target.LeftVersion : 0;
}

bool DrawMemo::Fits(const DrawTarget& target, const RECT& area)
{
    return target.Pixels && !IsEmpty(area) && area.left >= 0 && area.top >= 0 && area.right <= target.Width
        && area.bottom <= target.Height
        && static_cast<long long>(area.right - area.left) * (area.bottom - area.top) <= MostKeptPixels;
}

} // namespace Platform

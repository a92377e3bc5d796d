// A picture held by GDI: a memory context with its own bitmap selected, to draw into and
// blit from.
#pragma once

#include "platform/owners.h"

#include <cstdint>
#include <optional>
#include <vector>

class GdiPicture {
public:
    // A width × height canvas; its context is null when GDI could not make one.
    GdiPicture(int width, int height);
    GdiPicture(const GdiPicture&) = delete;
    GdiPicture& operator=(const GdiPicture&) = delete;

    HDC Context() const { return Memory.get(); }

    // 0x00RRGGBB, row by row.
    std::vector<std::uint32_t> Pixels() const;

private:
    int Width;
    int Height;
    // Declared in the order they are made, so that they go in the reverse one: the
    // selection undone, then the bitmap, then the context.
    MemoryContext Memory;
    GdiObjectOf<HBITMAP> Bitmap;
    std::optional<RestoringSelection> Selected;
};

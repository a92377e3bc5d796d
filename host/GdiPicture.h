// A picture held by GDI: a memory context with its own bitmap selected, to draw into and
// blit from.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <vector>

class GdiPicture {
public:
    // A width × height canvas; its context is null when GDI could not make one.
    GdiPicture(int width, int height);
    ~GdiPicture();
    GdiPicture(const GdiPicture&) = delete;
    GdiPicture& operator=(const GdiPicture&) = delete;

    HDC Context() const { return Memory; }

    // 0x00RRGGBB, row by row.
    std::vector<std::uint32_t> Pixels() const;

private:
    int Width;
    int Height;
    HDC Memory = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ Previous = nullptr;
};

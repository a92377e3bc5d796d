// A picture held by GDI: a memory context with its own bitmap selected, to blit from.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <vector>

class GdiPicture {
public:
    // A width × height canvas holding the pixels (0x00RRGGBB, row by row); a canvas whose
    // context is null when GDI could not make one.
    GdiPicture(int width, int height, const std::vector<std::uint32_t>& pixels);
    ~GdiPicture();
    GdiPicture(const GdiPicture&) = delete;
    GdiPicture& operator=(const GdiPicture&) = delete;

    HDC Context() const { return Memory; }

private:
    HDC Memory = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ Previous = nullptr;
};

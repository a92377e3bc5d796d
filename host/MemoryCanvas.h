// A picture held by GDI: a memory context with its own bitmap selected, for blits.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <vector>

class MemoryCanvas {
public:
    // A width × height canvas holding the pixels (0x00RRGGBB, row by row); a canvas whose
    // context is null when GDI could not make one.
    MemoryCanvas(int width, int height, const std::vector<std::uint32_t>& pixels);
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC Context() const { return Memory; }

private:
    HDC Memory = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ Previous = nullptr;
};

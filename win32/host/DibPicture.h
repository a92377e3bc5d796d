// A 32-bit picture in memory, rows from the top down, with a memory context that draws in it.
#pragma once

#include "Result.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class DibPicture {
public:
    // A width × height picture, its pixels 0 until drawn; fails when GDI can't have it.
    static Result<std::unique_ptr<DibPicture>> Make(int width, int height);

    ~DibPicture();
    DibPicture(const DibPicture&) = delete;
    DibPicture& operator=(const DibPicture&) = delete;

    // The context with the picture selected, for as long as the picture lives.
    HDC Context() const { return Memory; }
    int Width() const { return PictureWidth; }
    int Height() const { return PictureHeight; }

    // Width × Height pixels, blue, green, red and a fourth byte, row by row from the top;
    // what GDI drew shows once it is flushed (GdiFlush).
    std::uint8_t* Pixels() const { return Bits; }
    UINT Stride() const { return static_cast<UINT>(PictureWidth) * 4; }

private:
    DibPicture(HDC memory, HBITMAP bitmap, HGDIOBJ previous, std::uint8_t* bits, int width, int height);

    HDC Memory;
    HBITMAP Bitmap;
    HGDIOBJ Previous; // the context's own bitmap, put back before it is deleted
    std::uint8_t* Bits;
    int PictureWidth;
    int PictureHeight;
};

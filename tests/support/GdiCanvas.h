// A memory context with its own bitmap, and its pixels as rows of characters.
#pragma once

#include "platform/gdi.h"
#include "platform/owners.h"

#include <map>
#include <string>
#include <vector>

class GdiCanvas {
public:
    GdiCanvas(int width, int height, COLORREF background = RGB(255, 255, 255));
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    HDC Context() const { return Dc.get(); }
    HBITMAP Bitmap() const { return Bits.get(); }
    int Width() const { return W; }
    int Height() const { return H; }
    COLORREF Pixel(int x, int y) const { return GetPixel(Dc.get(), x, y); }
    void Fill(COLORREF color);

    // One string per row, each pixel as the character its colour maps to; '?' for any
    // other colour.
    std::vector<std::string> Picture(const std::map<COLORREF, char>& legend) const;

    // The smallest rectangle holding every pixel that differs from color, empty (all zero)
    // when there is none.
    RECT BoundsOfOtherThan(COLORREF color) const;
    int CountOf(COLORREF color) const;

private:
    int W;
    int H;
    // Declared in the order they are made, so that they go in the reverse one.
    MemoryContext Dc;
    GdiObjectOf<HBITMAP> Bits;
    RestoringSelection Selected;
};

/*
 * Keeps a bitmap selected in a memory context, so that tests can draw with GDI and read the result
 * back pixel by pixel. The constructor fills it last, once Selected has put the bitmap into Dc;
 * before that, Fill would not reach Bits.
 */
#include "GdiCanvas.h"

#include <algorithm>
#include <climits>

GdiCanvas::GdiCanvas(int width, int height, COLORREF background)
    : W(width)
    , H(height)
    , Dc(CreateCompatibleDC(nullptr))
    , Bits(CreateCompatibleBitmap(Dc.get(), width, height))
    , Selected(Dc.get(), Bits.get())
{
    Fill(background);
}

void GdiCanvas::Fill(COLORREF color)
{
    const GdiObjectOf<HBRUSH> brush(CreateSolidBrush(color));
    RECT all { 0, 0, W, H };
    FillRect(Dc.get(), &all, brush.get());
}

std::vector<std::string> GdiCanvas::Picture(const std::map<COLORREF, char>& legend) const
{
    std::vector<std::string> rows;
    for (int y = 0; y < H; ++y) {
        std::string row;
        for (int x = 0; x < W; ++x) {
            auto found = legend.find(Pixel(x, y));
            row += found == legend.end() ? '?' : found->second;
        }
        rows.push_back(row);
    }
    return rows;
}

RECT GdiCanvas::BoundsOfOtherThan(COLORREF color) const
{
    // Inverted to start with, so the first differing pixel sets all four sides; left still at
    // INT_MAX means that none was found. A single pixel at (3, 4) gives (3, 4, 4, 5), right and
    // bottom exclusive.
    RECT bounds { INT_MAX, INT_MAX, INT_MIN, INT_MIN };
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (Pixel(x, y) == color)
                continue;
            bounds = RECT { std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1) };
        }
    }
    return bounds.left == INT_MAX ? RECT {} : bounds;
}

int GdiCanvas::CountOf(COLORREF color) const
{
    int count = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            count += Pixel(x, y) == color;
    return count;
}

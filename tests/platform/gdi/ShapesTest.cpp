/*
 * Checks Rectangle, FillRect and BitBlt pixel by pixel on small canvases. A table of cases draws
 * one rectangle per case and compares the whole canvas with rows of characters, which Legend maps
 * from colours; the tests after it use further pictures, or counts, bounds and single pixels.
 * Pens, and the brushes Rectangle fills with, are selected into the canvas's context and swapped
 * back for the old objects before deletion, because GDI doesn't delete a pen or brush that is
 * still selected.
 */
#include "support/GdiCanvas.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);
const std::map<COLORREF, char> Legend { { White, '.' }, { Red, '#' }, { Blue, 'o' }, { RGB(0, 0, 0), 'k' } };

// Expected is the whole canvas row by row and also sets its size, so it needs at least one row,
// and rows of equal length. Rect excludes its right and bottom: { 1, 1, 6, 5 } with a pen 1 wide
// paints columns 1 to 5 and rows 1 to 4.
struct RectangleCase {
    const char* Name;
    int PenStyle;
    int PenWidth;
    bool Filled;
    RECT Rect;
    std::vector<std::string> Expected;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of
// RectangleCase; without it a failure would print the struct's raw bytes.
void PrintTo(const RectangleCase& c, std::ostream* out)
{
    *out << c.Name;
}

class RectangleTest : public ::testing::TestWithParam<RectangleCase> { };

TEST_P(RectangleTest, DrawsExactlyTheseEdgesAndFill)
{
    const RectangleCase& c = GetParam();
    GdiCanvas canvas(static_cast<int>(c.Expected[0].size()), static_cast<int>(c.Expected.size()));
    HPEN pen = CreatePen(c.PenStyle, c.PenWidth, Red);
    HBRUSH brush = CreateSolidBrush(Blue);
    HGDIOBJ oldPen = SelectObject(canvas.Context(), pen);
    // The solid brush is created even for unfilled cases, so the deletion below needs no
    // condition.
    HGDIOBJ oldBrush = SelectObject(canvas.Context(), c.Filled ? brush : GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(Rectangle(canvas.Context(), c.Rect.left, c.Rect.top, c.Rect.right, c.Rect.bottom));
    EXPECT_EQ(canvas.Picture(Legend), c.Expected);
    SelectObject(canvas.Context(), oldPen);
    SelectObject(canvas.Context(), oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pens, RectangleTest, ::testing::Values(
    RectangleCase { "Width1", PS_SOLID, 1, false, { 1, 1, 6, 5 }, {
        "........",
        ".#####..",
        ".#...#..",
        ".#...#..",
        ".#####..",
        "........" } },
    RectangleCase { "Width0CountsAs1Filled", PS_SOLID, 0, true, { 1, 1, 6, 5 }, {
        "........",
        ".#####..",
        ".#ooo#..",
        ".#ooo#..",
        ".#####..",
        "........" } },
    RectangleCase { "Width2CoversTheLineAndThePixelBefore", PS_SOLID, 2, false, { 2, 2, 8, 7 }, {
        "..........",
        ".#######..",
        ".#######..",
        ".##...##..",
        ".##...##..",
        ".#######..",
        ".#######..",
        ".........." } },
    RectangleCase { "Width2Filled", PS_SOLID, 2, true, { 2, 2, 8, 7 }, {
        "..........",
        ".#######..",
        ".#######..",
        ".##ooo##..",
        ".##ooo##..",
        ".#######..",
        ".#######..",
        ".........." } },
    RectangleCase { "Width3RoundsTheOuterCorners", PS_SOLID, 3, true, { 2, 2, 9, 8 }, {
        "...........",
        "..#######..",
        ".#########.",
        ".#########.",
        ".###ooo###.",
        ".###ooo###.",
        ".#########.",
        ".#########.",
        "..#######..",
        "..........." } },
    RectangleCase { "Width4RoundsTheOuterCorners", PS_SOLID, 4, false, { 3, 3, 12, 11 }, {
        "...............",
        "..##########...",
        ".############..",
        ".############..",
        ".############..",
        ".####....####..",
        ".####....####..",
        ".####....####..",
        ".############..",
        ".############..",
        ".############..",
        "..##########...",
        "..............." } },
    RectangleCase { "NullPenFillsOneSmaller", PS_NULL, 1, true, { 1, 1, 6, 5 }, {
        "........",
        ".oooo...",
        ".oooo...",
        ".oooo...",
        "........",
        "........" } },
    RectangleCase { "SwappedCornersAreTheSameRectangle", PS_SOLID, 1, false, { 6, 5, 1, 1 }, {
        "........",
        ".#####..",
        ".#...#..",
        ".#...#..",
        ".#####..",
        "........" } },
    RectangleCase { "EmptyDrawsNothing", PS_SOLID, 3, true, { 3, 1, 3, 5 }, {
        "........",
        "........",
        "........",
        "........",
        "........",
        "........" } }),
    [](const ::testing::TestParamInfo<RectangleCase>& info) { return std::string(info.param.Name); });
// clang-format on

// (10, 20, 50, 60) with a pen 3 wide covers x 9 to 50 and y 19 to 60 less the inside, 468
// pixels, of which the four outermost corners stay unpainted; 4 wide, x 8 to 50 and y 18 to
// 60, 624 less four.
TEST(ShapesTest, WidePensLeaveTheOutermostCornerPixelsUnpainted)
{
    struct Case {
        int Width;
        int Painted;
        RECT Outer;
    };
    // An even width can't be centred on its line: with the left edge at 10, a pen 3 wide paints
    // columns 9 to 11 and one 4 wide 8 to 11, the extra pixel lying outside. Outer is exclusive,
    // so 51 means that the last painted column is 50.
    for (Case c : { Case { 3, 464, { 9, 19, 51, 61 } }, Case { 4, 620, { 8, 18, 51, 61 } } }) {
        GdiCanvas canvas(70, 80);
        HPEN pen = CreatePen(PS_SOLID, c.Width, Red);
        HGDIOBJ oldPen = SelectObject(canvas.Context(), pen);
        HGDIOBJ oldBrush = SelectObject(canvas.Context(), GetStockObject(NULL_BRUSH));
        Rectangle(canvas.Context(), 10, 20, 50, 60);
        EXPECT_EQ(canvas.CountOf(Red), c.Painted) << c.Width;
        RECT bounds = canvas.BoundsOfOtherThan(White);
        EXPECT_EQ(bounds.left, c.Outer.left) << c.Width;
        EXPECT_EQ(bounds.top, c.Outer.top) << c.Width;
        EXPECT_EQ(bounds.right, c.Outer.right) << c.Width;
        EXPECT_EQ(bounds.bottom, c.Outer.bottom) << c.Width;
        LONG l = c.Outer.left, t = c.Outer.top, r = c.Outer.right - 1, b = c.Outer.bottom - 1;
        for (POINT corner : { POINT { l, t }, POINT { r, t }, POINT { l, b }, POINT { r, b } })
            EXPECT_EQ(canvas.Pixel(corner.x, corner.y), White) << c.Width << ": " << corner.x << "," << corner.y;
        // The pixels beside the corner are painted, so the rounding takes off a single pixel.
        EXPECT_EQ(canvas.Pixel(l + 1, t), Red) << c.Width;
        EXPECT_EQ(canvas.Pixel(l, t + 1), Red) << c.Width;
        SelectObject(canvas.Context(), oldPen);
        SelectObject(canvas.Context(), oldBrush);
        DeleteObject(pen);
    }
}

TEST(ShapesTest, RectangleIsClippedToTheBitmap)
{
    GdiCanvas canvas(4, 3);
    HPEN pen = CreatePen(PS_SOLID, 1, Red);
    HGDIOBJ old = SelectObject(canvas.Context(), pen);
    // The far corner still fits a LONG, but the sum of two such coordinates wouldn't. The right
    // and bottom edges lie off the bitmap, which leaves just the top edge in row 1 and the left
    // edge in column 0.
    EXPECT_TRUE(Rectangle(canvas.Context(), 0, 1, 2000000000, 2000000000));
    EXPECT_EQ(canvas.Picture(Legend), (std::vector<std::string> { "....", "####", "#..." }));
    SelectObject(canvas.Context(), old);
    DeleteObject(pen);
}

TEST(ShapesTest, FillRectExcludesTheRightAndBottomEdges)
{
    GdiCanvas canvas(5, 4);
    HBRUSH brush = CreateSolidBrush(Red);
    RECT rect { 1, 1, 4, 3 };
    EXPECT_NE(FillRect(canvas.Context(), &rect, brush), 0);
    // With left beyond right and top beyond bottom nothing is filled; the black brush would show
    // up as 'k' in the picture.
    RECT inverted { 4, 3, 1, 1 };
    FillRect(canvas.Context(), &inverted, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.Picture(Legend), (std::vector<std::string> { ".....", ".###.", ".###.", "....." }));
    // A pen handle is no brush, so the call reports failure.
    EXPECT_EQ(FillRect(canvas.Context(), &rect, static_cast<HBRUSH>(GetStockObject(BLACK_PEN))), 0);
    DeleteObject(brush);
}

TEST(ShapesTest, BitBltCopiesTheSourceAreaExactly)
{
    GdiCanvas source(6, 4);
    // The colour encodes the position, so a pixel copied from the wrong place is noticed. The
    // largest values, 200 and 180, still fit a byte.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            SetPixel(source.Context(), x, y, RGB(x * 40, y * 60, 7));
    GdiCanvas destination(8, 8, Blue);
    EXPECT_TRUE(BitBlt(destination.Context(), 3, 2, 4, 3, source.Context(), 1, 1, SRCCOPY));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
            // Destination (3, 2) takes source (1, 1), hence x - 2 and y - 1: that pixel is RGB(40,
            // 60, 7).
            COLORREF expected = inside ? RGB((x - 2) * 40, (y - 1) * 60, 7) : Blue;
            ASSERT_EQ(destination.Pixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_FALSE(BitBlt(destination.Context(), 0, 0, 1, 1, source.Context(), 0, 0, 0x00EE0086));
    EXPECT_FALSE(BitBlt(destination.Context(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

TEST(ShapesTest, BitBltFromOutsideTheSourceGivesBlack)
{
    GdiCanvas source(2, 2, Red);
    GdiCanvas destination(4, 1, Blue);
    // The copy reads source columns -1 to 2, of which 0 and 1 exist.
    EXPECT_TRUE(BitBlt(destination.Context(), 0, 0, 4, 1, source.Context(), -1, 0, SRCCOPY));
    EXPECT_EQ(destination.Picture(Legend), (std::vector<std::string> { "k##k" }));
}

TEST(ShapesTest, BitBltWithinOneBitmapReadsBeforeItWrites)
{
    GdiCanvas canvas(6, 1);
    for (int x = 0; x < 6; ++x)
        SetPixel(canvas.Context(), x, 0, x < 3 ? Red : White);
    SetPixel(canvas.Context(), 0, 0, Blue);
    // The row starts as "o##..." and moves one to the right over itself. Copying from left to
    // right in place would read pixels already overwritten and smear the blue along the whole row.
    EXPECT_TRUE(BitBlt(canvas.Context(), 1, 0, 5, 1, canvas.Context(), 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.Picture(Legend), (std::vector<std::string> { "oo##.." }));
}

} // namespace

/*
 * Draws 32-bit pixel images onto small in-memory canvases through DrawPixelImage and reads the
 * result back pixel by pixel. The cases go from an exact copy to scaling, averaging, alpha
 * blending and empty input. Sources hold premultiplied colour with alpha in the top byte, while
 * canvases answer in COLORREF, so opaque test colours pass through Opaque first. A canvas is white
 * unless given another colour, which is how untouched pixels are recognised.
 */
#include "gdi/ImageDrawing.h"
#include "support/GdiCanvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// The platform's internals that these tests drive.
using namespace Platform;

namespace {

constexpr COLORREF White = RGB(255, 255, 255);

// COLORREF keeps red in its lowest byte, the image pixel keeps blue there, so the two swap places:
// RGB(10, 200, 30) becomes 0xFF0AC81E. With alpha at 255 the premultiplied and plain colours are
// the same.
std::uint32_t Opaque(COLORREF color)
{
    return 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

TEST(ImageDrawingTest, AtItsOwnSizeTheImageIsCopiedExactly)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            pixels.push_back(Opaque(RGB(x * 36, y * 50, (x * y) % 256)));
    // Larger than the 7 by 5 destination on all sides, so a copy that is shifted or too large
    // shows in the margin.
    GdiCanvas canvas(12, 9);
    ASSERT_TRUE(DrawPixelImage(canvas.Context(), RECT { 3, 2, 10, 7 }, PixelImage { 7, 5, pixels.data() }));
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 12; ++x) {
            bool inside = x >= 3 && x < 10 && y >= 2 && y < 7;
            COLORREF expected = inside ? RGB((x - 3) * 36, (y - 2) * 50, ((x - 3) * (y - 2)) % 256) : White;
            ASSERT_EQ(canvas.Pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(ImageDrawingTest, AScaledImageFillsExactlyItsDestination)
{
    // Two of these enlarge the 3 by 4 image and { 1, 1, 3, 2 } shrinks it to 2 by 1.
    for (RECT destination : { RECT { 5, 7, 25, 19 }, RECT { 1, 1, 3, 2 }, RECT { 4, 3, 36, 29 } }) {
        std::vector<std::uint32_t> pixels(3 * 4, Opaque(RGB(10, 200, 30)));
        GdiCanvas canvas(40, 30);
        ASSERT_TRUE(DrawPixelImage(canvas.Context(), destination, PixelImage { 3, 4, pixels.data() }));
        RECT bounds = canvas.BoundsOfOtherThan(White);
        EXPECT_EQ(bounds.left, destination.left);
        EXPECT_EQ(bounds.top, destination.top);
        EXPECT_EQ(bounds.right, destination.right);
        EXPECT_EQ(bounds.bottom, destination.bottom);
        int area = (destination.right - destination.left) * (destination.bottom - destination.top);
        // A single source colour must survive scaling unchanged, so edge pixels mixed with the
        // white around them would make this count fall short of the area.
        EXPECT_EQ(canvas.CountOf(RGB(10, 200, 30)), area);
    }
}

TEST(ImageDrawingTest, ShrinkingAveragesThePixels)
{
    // Black and white columns shrunk to a quarter give grey, not whichever column was hit.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.push_back(x % 2 ? Opaque(RGB(0, 0, 0)) : Opaque(White));
    GdiCanvas canvas(2, 2);
    DrawPixelImage(canvas.Context(), RECT { 0, 0, 2, 2 }, PixelImage { 8, 8, pixels.data() });
    // Each destination pixel covers 4 by 4 source pixels, two columns black and two white, whose
    // mean is 127.5. The tolerance leaves room for filters that weigh neighbours differently, but
    // not for a plain 0 or 255.
    for (int x = 0; x < 2; ++x)
        EXPECT_NEAR(GetRValue(canvas.Pixel(x, 1)), 128, 20);
}

TEST(ImageDrawingTest, AHalfTransparentImageBlendsWithWhatIsUnder)
{
    // Premultiplied: half-transparent pure red.
    std::vector<std::uint32_t> pixels(4, 0x80800000u);
    GdiCanvas canvas(4, 4, RGB(0, 0, 255));
    DrawPixelImage(canvas.Context(), RECT { 1, 1, 3, 3 }, PixelImage { 2, 2, pixels.data() });
    COLORREF blended = canvas.Pixel(1, 1);
    // Source plus what is under it times (255 - 128) / 255: red is 128 + 0, blue is 0 + 127. The
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(GetRValue(blended), 128, 1);
    EXPECT_EQ(GetGValue(blended), 0);
    EXPECT_NEAR(GetBValue(blended), 127, 1);
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(0, 0, 255));

    std::vector<std::uint32_t> clear(4, 0);
    DrawPixelImage(canvas.Context(), RECT { 0, 0, 4, 4 }, PixelImage { 2, 2, clear.data() });
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(0, 0, 255)) << "a transparent image leaves what is under it";
}

TEST(ImageDrawingTest, NothingIsDrawnForAnEmptyImageOrDestination)
{
    std::vector<std::uint32_t> pixels(4, Opaque(RGB(1, 2, 3)));
    GdiCanvas canvas(4, 4);
    // The right edge lies left of the left edge, which counts as empty. Having nothing to draw is
    // a success; only the missing context below is a failure.
    EXPECT_TRUE(DrawPixelImage(canvas.Context(), RECT { 3, 3, 1, 1 }, PixelImage { 2, 2, pixels.data() }));
    EXPECT_TRUE(DrawPixelImage(canvas.Context(), RECT { 0, 0, 4, 4 }, PixelImage { 0, 2, pixels.data() }));
    EXPECT_TRUE(DrawPixelImage(canvas.Context(), RECT { 0, 0, 4, 4 }, PixelImage { 2, 2, nullptr }));
    EXPECT_EQ(canvas.CountOf(White), 16);
    EXPECT_FALSE(DrawPixelImage(nullptr, RECT { 0, 0, 4, 4 }, PixelImage { 2, 2, pixels.data() }));
}

} // namespace

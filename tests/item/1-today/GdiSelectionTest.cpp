/*
 * Checks that pens and memory canvases give back their GDI objects exactly once. Each test counts
 * live objects before a scope, creates the wrapper inside it and compares the count after Free and
 * again after the scope ends. Pixels read back from a small canvas show which pen was in force.
 * The count must be taken after the test's own objects exist, or they would be charged to the
 * wrapper.
 */
#include "1-today/GdiSelection.h"

#include "platform/testing.h"
#include "support/GdiCanvas.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);

TEST(GdiSelection, APenIsSelectedUntilFreedAndThenDeleted)
{
    GdiCanvas canvas(20, 20);
    HPEN blue = CreatePen(PS_SOLID, 1, Blue);
    HGDIOBJ original = SelectObject(canvas.Context(), blue);
    // Without a fill each Rectangle leaves only its outline, so the pixels read below show the
    // selected pen and nothing else.
    SelectObject(canvas.Context(), GetStockObject(NULL_BRUSH));
    const std::size_t objects = Testing::CountLiveObjects().GdiObjects;
    {
        PenSelection red(canvas.Context(), 3, Red);
        EXPECT_EQ(Testing::CountLiveObjects().GdiObjects, objects + 1);
        Rectangle(canvas.Context(), 2, 2, 18, 18);
        EXPECT_EQ(canvas.Pixel(2, 10), Red);
        // A pen 3 wide is centred on the edge at x = 2 and so covers x = 1 to 3.
        EXPECT_EQ(canvas.Pixel(1, 10), Red) << "3 wide";
        red.Free();
        EXPECT_EQ(Testing::CountLiveObjects().GdiObjects, objects);
        red.Free();
        EXPECT_EQ(Testing::CountLiveObjects().GdiObjects, objects) << "a second Free does nothing";
        Rectangle(canvas.Context(), 5, 5, 15, 15);
        EXPECT_EQ(canvas.Pixel(5, 10), Blue) << "the pen before it is back";
    }
    EXPECT_EQ(Testing::CountLiveObjects().GdiObjects, objects);
    // GDI does not delete a pen that is still selected, so the original goes back in first.
    SelectObject(canvas.Context(), original);
    DeleteObject(blue);
}

TEST(GdiSelection, APenFreesItselfWhenItGoes)
{
    GdiCanvas canvas(10, 10);
    const std::size_t objects = Testing::CountLiveObjects().GdiObjects;
    {
        PenSelection pen(canvas.Context(), 1, Red);
        EXPECT_EQ(Testing::CountLiveObjects().GdiObjects, objects + 1);
    }
    EXPECT_EQ(Testing::CountLiveObjects().GdiObjects, objects);
}

TEST(GdiSelection, ACanvasIsABitmapCompatibleWithItsSourceAndGoesWhole)
{
    GdiCanvas source(40, 30, White);
    const Testing::LiveObjects before = Testing::CountLiveObjects();
    {
        MemoryCanvas canvas(source.Context(), 40, 30);
        ASSERT_NE(canvas.Canvas(), nullptr);
        EXPECT_EQ(canvas.Width, 40);
        EXPECT_EQ(canvas.Height, 30);
        EXPECT_EQ(Testing::CountLiveObjects().DeviceContexts, before.DeviceContexts + 1);
        EXPECT_EQ(Testing::CountLiveObjects().GdiObjects, before.GdiObjects + 1);
        EXPECT_EQ(GetDeviceCaps(canvas.Canvas(), BITSPIXEL), 32);
        // The canvas starts black, the whole size of it.
        EXPECT_EQ(GetPixel(canvas.Canvas(), 39, 29), RGB(0, 0, 0));
        SetPixel(canvas.Canvas(), 39, 29, Red);
        // The blit carries the marked last pixel to the source, which works only between
        // compatible surfaces.
        BitBlt(source.Context(), 0, 0, canvas.Width, canvas.Height, canvas.Canvas(), 0, 0, SRCCOPY);
        EXPECT_EQ(source.Pixel(39, 29), Red);

        canvas.Free();
        EXPECT_EQ(canvas.Canvas(), nullptr);
        EXPECT_EQ(Testing::CountLiveObjects(), before);
        canvas.Free();
    }
    EXPECT_EQ(Testing::CountLiveObjects(), before);
}

TEST(GdiSelection, ACanvasThatCouldNotBeMadeFreesWhatItGot)
{
    GdiCanvas source(10, 10);
    const Testing::LiveObjects before = Testing::CountLiveObjects();
    {
        // The three ways to fail: no width, a bitmap of 10,000,000,000 pixels, and no source
        // context.
        MemoryCanvas empty(source.Context(), 0, 10);
        MemoryCanvas huge(source.Context(), 100000, 100000);
        MemoryCanvas orphan(nullptr, 10, 10);
    }
    EXPECT_EQ(Testing::CountLiveObjects(), before);
}

} // namespace

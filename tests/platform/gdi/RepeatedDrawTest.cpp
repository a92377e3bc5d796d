// An image or a line of text drawn again: where it lands on the same pixels its kept
// result is copied, and wherever anything that decides the pixels differs, they come out
// exactly as a first draw would give them.
#include "TextCanvas.h"
#include "gdi/ImageDrawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using namespace Platform;

namespace {

constexpr int Width = 40;
constexpr int Height = 24;

// A background with detail in every pixel, one pixel of it changed when asked.
void PaintBackground(const GdiCanvas& canvas, POINT changed = { -1, -1 })
{
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            SetPixel(canvas.Context(), x, y, RGB(x * 6, y * 10, (x * y) % 256));
    if (changed.x >= 0)
        SetPixel(canvas.Context(), changed.x, changed.y, RGB(1, 2, 3));
}

std::vector<COLORREF> PixelsOf(const GdiCanvas& canvas)
{
    std::vector<COLORREF> pixels;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            pixels.push_back(canvas.Pixel(x, y));
    return pixels;
}

// A half-transparent gradient, premultiplied, with fully transparent and opaque corners.
std::vector<std::uint32_t> PanelPixels(int width, int height)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t alpha = (x == 0 && y == 0) ? 0 : (x == width - 1 && y == height - 1) ? 255 : 40 + 6 * x;
            std::uint32_t red = alpha * (y * 20 % 256) / 255;
            pixels.push_back(alpha << 24 | red << 16 | (alpha / 2) << 8);
        }
    }
    return pixels;
}

struct ImageCase {
    const char* Name;
    POINT Changed; // the background pixel that differs at the second draw
    RECT Second; // where the second draw lands
};

TEST(RepeatedDrawTest, AnImageDrawnAgainGivesWhatAFirstDrawGives)
{
    const std::vector<std::uint32_t> pixels = PanelPixels(20, 10);
    const PixelImage image { 20, 10, pixels.data() };
    const RECT first { 5, 6, 25, 16 };
    const ImageCase cases[] = {
        { "the same background", { -1, -1 }, first },
        { "a pixel changed under the image's first row", { 7, 6 }, first },
        { "a pixel changed under its last row", { 24, 15 }, first },
        { "a pixel changed beside the image", { 30, 6 }, first },
        { "drawn one pixel lower", { -1, -1 }, { 5, 7, 25, 17 } },
        { "drawn beyond the canvas's edge", { -1, -1 }, { 30, 6, 50, 16 } },
        { "drawn scaled", { -1, -1 }, { 5, 6, 35, 21 } },
    };
    for (const ImageCase& test : cases) {
        SCOPED_TRACE(test.Name);
        DrawableImage kept(image);
        GdiCanvas canvas(Width, Height);
        PaintBackground(canvas);
        ASSERT_TRUE(DrawPixelImage(canvas.Context(), first, kept));
        PaintBackground(canvas, test.Changed);
        ASSERT_TRUE(DrawPixelImage(canvas.Context(), test.Second, kept));

        DrawableImage fresh(image);
        GdiCanvas expected(Width, Height);
        PaintBackground(expected, test.Changed);
        ASSERT_TRUE(DrawPixelImage(expected.Context(), test.Second, fresh));
        EXPECT_EQ(PixelsOf(canvas), PixelsOf(expected));
    }
}

struct TextCase {
    const char* Name;
    std::function<void(HDC)> Change; // what differs at the second draw
    const char16_t* Text;
    RECT Rect;
};

TEST(RepeatedDrawTest, ALineOfTextDrawnAgainGivesWhatAFirstDrawGives)
{
    const RECT rect { 0, 4, Width, 20 };
    const auto nothing = [](HDC) {};
    const TextCase cases[] = {
        { "the same background", nothing, u"12:07", rect },
        { "a pixel changed under the ink", [](HDC dc) { SetPixel(dc, 20, 12, RGB(1, 2, 3)); }, u"12:07", rect },
        { "another colour", [](HDC dc) { SetTextColor(dc, RGB(0, 0, 255)); }, u"12:07", rect },
        { "an opaque background", [](HDC dc) { SetBkMode(dc, OPAQUE); }, u"12:07", rect },
        { "another text", nothing, u"12:08", rect },
        { "another rectangle", nothing, u"12:07", { 2, 5, Width, 21 } },
    };
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    const auto font = [] { return MakeFont(u"DejaVu Sans", -14, FW_BOLD, 0, ANTIALIASED_QUALITY); };
    const auto draw = [](TextCanvas& canvas, const char16_t* text, RECT where) {
        DrawTextW(canvas.Context(), text, -1, &where, format);
    };
    for (const TextCase& test : cases) {
        SCOPED_TRACE(test.Name);
        TextCanvas canvas(Width, Height, font());
        SetTextColor(canvas.Context(), RGB(255, 255, 0));
        PaintBackground(canvas);
        draw(canvas, u"12:07", rect);
        PaintBackground(canvas);
        test.Change(canvas.Context());
        draw(canvas, test.Text, test.Rect);

        TextCanvas expected(Width, Height, font());
        SetTextColor(expected.Context(), RGB(255, 255, 0));
        PaintBackground(expected);
        test.Change(expected.Context());
        draw(expected, test.Text, test.Rect);
        EXPECT_EQ(PixelsOf(canvas), PixelsOf(expected));
    }
}

// The background a paint copies its canvas from: a bitmap of its own, or a DIB section that
// its program may also write through the section's pointer.
class Background {
public:
    explicit Background(bool section)
        : Dc(CreateCompatibleDC(nullptr))
    {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = Width;
        info.bmiHeader.biHeight = -Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        Bitmap = section ? CreateDIBSection(Dc, &info, DIB_RGB_COLORS, &Bits, nullptr, 0)
                         : CreateCompatibleBitmap(Dc, Width, Height);
        Previous = SelectObject(Dc, Bitmap);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                SetPixel(Dc, x, y, RGB(x * 6, y * 10, (x * y) % 256));
    }
    ~Background()
    {
        SelectObject(Dc, Previous);
        DeleteDC(Dc);
        DeleteObject(Bitmap);
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    HDC Dc;
    HBITMAP Bitmap = nullptr;
    void* Bits = nullptr; // a section's pixels
    HGDIOBJ Previous = nullptr;
};

// One paint as the clock makes it: a new canvas, the background copied onto all of it,
// then an image and a line of text in a font that outlives the paint.
std::vector<COLORREF> Paint(
    const Background& background, DrawableImage& image, HFONT font, const std::function<void(HDC)>& afterCopy)
{
    GdiCanvas canvas(Width, Height);
    EXPECT_TRUE(BitBlt(canvas.Context(), 0, 0, Width, Height, background.Dc, 0, 0, SRCCOPY));
    afterCopy(canvas.Context());
    const RECT panel { 5, 6, 25, 16 };
    EXPECT_TRUE(DrawPixelImage(canvas.Context(), panel, image));
    HGDIOBJ previous = SelectObject(canvas.Context(), font);
    SetBkMode(canvas.Context(), TRANSPARENT);
    SetTextColor(canvas.Context(), RGB(255, 255, 0));
    RECT line { 0, 4, Width, 20 };
    DrawTextW(canvas.Context(), u"12:07", -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(canvas.Context(), previous);
    return PixelsOf(canvas);
}

struct PaintCase {
    const char* Name;
    bool Section;
    std::function<void(Background&)> BetweenPaints;
    std::function<void(HDC)> AfterCopy; // at the second paint
};

// A paint over an unchanged background knows the pixels it finds by their name, without
// comparing them; whatever changes them between the paints must still show.
TEST(RepeatedDrawTest, APaintOverACopiedBackgroundGivesWhatAFirstPaintGives)
{
    const std::vector<std::uint32_t> pixels = PanelPixels(20, 10);
    const PixelImage panel { 20, 10, pixels.data() };
    const auto font = [] { return MakeFont(u"DejaVu Sans", -14, FW_BOLD, 0, ANTIALIASED_QUALITY); };
    const auto nothing = [](HDC) {};
    const PaintCase cases[] = {
        { "nothing changed", false, [](Background&) {}, nothing },
        { "a background pixel under the image changed", false,
            [](Background& background) { SetPixel(background.Dc, 10, 8, RGB(1, 2, 3)); }, nothing },
        { "the canvas drawn on between the copy and the image", false, [](Background&) {},
            [](HDC canvas) { SetPixel(canvas, 10, 8, RGB(1, 2, 3)); } },
        { "a section's pixel written through its pointer", true,
            [](Background& background) { static_cast<std::uint32_t*>(background.Bits)[8 * Width + 10] = 0x010203; },
            nothing },
    };
    for (const PaintCase& test : cases) {
        SCOPED_TRACE(test.Name);
        Background background(test.Section);
        DrawableImage kept(panel);
        HFONT keptFont = font();
        Paint(background, kept, keptFont, nothing);
        test.BetweenPaints(background);
        const std::vector<COLORREF> second = Paint(background, kept, keptFont, test.AfterCopy);

        DrawableImage fresh(panel);
        HFONT freshFont = font();
        EXPECT_EQ(second, Paint(background, fresh, freshFont, test.AfterCopy));
        DeleteObject(keptFont);
        DeleteObject(freshFont);
    }
}

} // namespace

// An image or a line of text drawn again: where it lands on the same pixels its kept
// result is copied, and wherever anything that decides the pixels differs, they come out
// exactly as a first draw would give them.
#include "TextCanvas.h"
#include "gdi/ImageDrawing.h"

#include "platform/device.h"
#include "platform/owners.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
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

// A face as the clock paints it each minute: a panel, two digits over it and a line of
// text, each image drawn again and again.
struct Face {
    explicit Face(const PixelImage& panel, const std::vector<std::vector<std::uint32_t>>& digits)
        : Panel(panel)
        , Font(MakeFont(u"DejaVu Sans", -10, FW_BOLD, 0, ANTIALIASED_QUALITY))
    {
        for (const auto& pixels : digits)
            Digits.push_back(std::make_unique<DrawableImage>(PixelImage { 6, 7, pixels.data() }));
    }
    ~Face() { DeleteObject(Font); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    DrawableImage Panel;
    std::vector<std::unique_ptr<DrawableImage>> Digits;
    HFONT Font;
};

// One minute's paint on a canvas made anew, canvasWidth wide, the background copied onto
// its first Width columns; the face's pixels there.
std::vector<COLORREF> PaintFace(const Background& background, Face& face, std::array<int, 2> digits,
    const std::function<void(HDC)>& afterCopy, int canvasWidth, bool toScreen)
{
    HDC screen = GetDC(nullptr);
    const MemoryContext dc(CreateCompatibleDC(screen));
    const GdiObjectOf<HBITMAP> bitmap(CreateCompatibleBitmap(screen, canvasWidth, Height));
    const RestoringSelection selected(dc.get(), bitmap.get());
    EXPECT_TRUE(BitBlt(dc.get(), 0, 0, Width, Height, background.Dc, 0, 0, SRCCOPY));
    afterCopy(dc.get());
    EXPECT_TRUE(DrawPixelImage(dc.get(), RECT { 5, 6, 25, 16 }, face.Panel));
    EXPECT_TRUE(DrawPixelImage(dc.get(), RECT { 8, 8, 14, 15 }, *face.Digits[digits[0]]));
    EXPECT_TRUE(DrawPixelImage(dc.get(), RECT { 15, 8, 21, 15 }, *face.Digits[digits[1]]));
    const RestoringSelection font(dc.get(), face.Font);
    SetBkMode(dc.get(), TRANSPARENT);
    SetTextColor(dc.get(), RGB(255, 255, 0));
    RECT line { 0, 0, Width, 8 };
    DrawTextW(dc.get(), u"Fri 5", -1, &line, DT_CENTER | DT_SINGLELINE);
    if (toScreen) {
        EXPECT_TRUE(BitBlt(screen, 0, 0, Width, Height, dc.get(), 0, 0, SRCCOPY));
    }
    ReleaseDC(nullptr, screen);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            pixels.push_back(GetPixel(dc.get(), x, y));
    return pixels;
}

std::vector<COLORREF> ScreenPart()
{
    const std::uint32_t* screen = Device::ScreenPixels();
    std::vector<COLORREF> pixels;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t pixel = screen[y * Device::Screen().Width + x];
            pixels.push_back(RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF));
        }
    return pixels;
}

struct Minute {
    std::array<int, 2> Digits;
    std::function<void(Background&)> Before; // what changes before this paint
    std::function<void(HDC)> AfterCopy;
};

// Minute after minute the canvas is made anew on the pixels of the last one: where it held
// the copy, the panel and the digits before, only what differs is written, on the canvas and
// on the screen. Each paint must still give what a paint of its own gives, and the screen's
// change must cover each pixel that changed there.
TEST(RepeatedDrawTest, PaintsMinuteAfterMinuteGiveWhatPaintsOfTheirOwnGive)
{
    Device::SetScreen(Device::ScreenSettings {});
    const std::vector<std::uint32_t> panelPixels = PanelPixels(20, 10);
    const PixelImage panel { 20, 10, panelPixels.data() };
    std::vector<std::vector<std::uint32_t>> digits;
    for (std::uint32_t digit = 0; digit < 3; ++digit) {
        std::vector<std::uint32_t> pixels;
        for (std::uint32_t at = 0; at < 6 * 7; ++at)
            pixels.push_back((at + digit) % 3 == 0 ? 0xFFFFFFFF : (at + digit) % 3 == 1 ? 0x80402000 : 0);
        digits.push_back(pixels);
    }
    const auto same = [](Background&) {};
    const auto nothing = [](HDC) {};
    const Minute minutes[] = {
        { { 0, 1 }, same, nothing },
        { { 0, 1 }, same, nothing },
        { { 0, 2 }, same, nothing },
        { { 1, 2 }, same, nothing },
        { { 1, 1 }, same, nothing },
        { { 1, 1 }, [](Background& background) { SetPixel(background.Dc, 16, 9, RGB(1, 2, 3)); }, nothing },
        { { 1, 1 }, same, [](HDC canvas) { SetPixel(canvas, 9, 9, RGB(4, 5, 6)); } },
        { { 2, 1 }, same, nothing },
        { { 2, 0 }, [](Background& background) { SetPixel(background.Dc, 30, 2, RGB(7, 8, 9)); }, nothing },
        { { 2, 0 }, same, nothing },
    };
    Background background(false);
    Face face(panel, digits);
    PaintFace(background, face, { 2, 2 }, nothing, Width, true);
    std::vector<COLORREF> last = ScreenPart();
    Device::TakeScreenChanges();
    int paint = 0;
    for (const Minute& minute : minutes) {
        SCOPED_TRACE(++paint);
        minute.Before(background);
        const std::vector<COLORREF> painted = PaintFace(background, face, minute.Digits, minute.AfterCopy, Width, true);
        const RECT changed = Device::TakeScreenChanges();
        const std::vector<COLORREF> onScreen = ScreenPart();
        EXPECT_EQ(onScreen, painted);
        for (int at = 0; at < Width * Height; ++at) {
            const int x = at % Width;
            const int y = at / Width;
            if (onScreen[at] != last[at]) {
                EXPECT_TRUE(x >= changed.left && x < changed.right && y >= changed.top && y < changed.bottom)
                    << "pixel " << x << ", " << y;
            }
        }
        last = onScreen;

        Face fresh(panel, digits);
        EXPECT_EQ(painted, PaintFace(background, fresh, minute.Digits, minute.AfterCopy, Width + 1, false));
    }
    Device::SetScreen(Device::ScreenSettings {});
}

} // namespace

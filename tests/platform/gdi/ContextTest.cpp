/*
 * Checks the contexts, pens, brushes, fonts and bitmaps behind the platform's GDI calls: which
 * handles are alive, what selecting an object does, which error a bad call leaves and which screen
 * pixels a drawing changes. The tests share one screen, which the fixture sets back to its
 * defaults around each of them, and they read its pixels directly, past the drawing calls under
 * test. The screen's changed area is shared state as well: taking it also empties it, so a test
 * that measures one drawing first takes what earlier steps left there.
 */
#include "gdi/ScreenContext.h"
#include "platform/device.h"
#include "platform/gdi.h"
#include "platform/wide.h"
#include "platform/window.h"
#include "support/GdiCanvas.h"

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

// The platform's internals that these tests drive.
using namespace Platform;

namespace {

constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);

// The screen outlives a test, so its settings are put back both before and after: a test that
// makes it 20 × 10 leaves the next one, here or in another suite, the default size.
class ContextTest : public ::testing::Test {
protected:
    void SetUp() override { Device::SetScreen(Device::ScreenSettings {}); }
    void TearDown() override { Device::SetScreen(Device::ScreenSettings {}); }
};

// Reads the screen's memory without a context, so clipping and origins play no part. Rows follow
// each other without padding, and nothing checks the range: x and y must lie within the current
// screen. The value is 0x00RRGGBB, the reverse byte order of a COLORREF.
std::uint32_t ScreenPixel(int x, int y)
{
    return Device::ScreenPixels()[y * Device::Screen().Width + x];
}

TEST_F(ContextTest, DeviceCapsComeFromTheScreenSettings)
{
    // Width, height and the two resolutions all differ, so an answer taken from the wrong field
    // shows.
    Device::SetScreen(Device::ScreenSettings { 480, 640, 192, 131 });
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 480);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 640);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 192);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 131);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    // An index that names no capability answers 0 and not an error value.
    EXPECT_EQ(GetDeviceCaps(screen, 12345), 0);
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 131);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // A released handle answers 0 for a capability that was 131 a moment ago; the tests use this
    // to tell that a context is gone.
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 0);
}

TEST_F(ContextTest, EachKindOfContextIsFreedOnlyByItsOwnCall)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    // The third kind, beside the screen's and the memory contexts: it is let go by
    // CloseScreenContext, and ReleaseDC refuses it.
    HDC paint = OpenScreenContext(POINT { 0, 0 }, RECT { 0, 0, 10, 10 });
    // The wrong calls come first and the right ones after them, so a refusal that freed the
    // context all the same would make the later call fail.
    EXPECT_FALSE(DeleteDC(screen));
    EXPECT_EQ(ReleaseDC(nullptr, memory), 0);
    EXPECT_EQ(ReleaseDC(nullptr, paint), 0);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_FALSE(DeleteDC(memory));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    CloseScreenContext(paint);
    EXPECT_EQ(GetDeviceCaps(paint, HORZRES), 0);
    // A handle value that was made up here, not one that has gone stale.
    EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(0x1234)), nullptr);
}

TEST_F(ContextTest, StockObjectsStayWhenDeleted)
{
    for (int index : { WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
             BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
             SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT }) {
        HGDIOBJ object = GetStockObject(index);
        ASSERT_NE(object, nullptr) << index;
        // Deleting a stock object answers success but does nothing: the same handle comes back
        // afterwards, and it still describes itself.
        EXPECT_TRUE(DeleteObject(object));
        EXPECT_EQ(GetStockObject(index), object);
        // With no buffer, GetObjectW answers the size it would need, so anything above 0 means
        // that the object is alive.
        EXPECT_GT(GetObjectW(object, 0, nullptr), 0);
    }
    EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
    // 9 is a gap in the stock numbering, between NULL_PEN (8) and OEM_FIXED_FONT (10); -1 and 100
    // lie outside it at either end.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(100), nullptr);
}

TEST_F(ContextTest, SelectObjectAnswersWhatWasSelectedOfThatKind)
{
    GdiCanvas canvas(4, 4);
    HDC dc = canvas.Context();
    HPEN pen = CreatePen(PS_SOLID, 2, Red);
    HBRUSH brush = CreateSolidBrush(Red);
    // The first selection of each kind also tells what a new context starts with: black pen, white
    // brush and, further down, the system font.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    // Each kind has its own place: the brush selected in between hasn't displaced the pen.
    // Selecting the stock objects also takes both out of the context before they are deleted.
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(nullptr, pen), nullptr);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(ContextTest, ADeletedObjectIsRefused)
{
    GdiCanvas canvas(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, Red);
    ASSERT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(GetObjectW(pen, sizeof(LOGPEN), nullptr), 0);
    EXPECT_EQ(SelectObject(canvas.Context(), pen), nullptr);
    // Made with the same arguments as the deleted pen, so only the handle can tell them apart.
    // Were it reused, the stale one would reach this pen.
    HPEN other = CreatePen(PS_SOLID, 1, Red);
    EXPECT_NE(other, pen) << "a slot's new object gets a new handle";
    DeleteObject(other);
}

TEST_F(ContextTest, AStaleContextIsToldAsABadHandleNotABadArgument)
{
    // A caller that told the two apart would look for a wrong argument that isn't there.
    GdiCanvas canvas(4, 4);
    HDC stale = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteDC(stale));
    RECT box { 0, 0, 4, 4 };
    SIZE size {};
    TEXTMETRICW metrics {};
    WCHAR face[32];
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    HBRUSH deleted = CreateSolidBrush(Red);
    ASSERT_TRUE(DeleteObject(deleted));
    // Fails makes the call and tells whether it answered its own failure value, which differs from
    // call to call; Error is the code it must leave.
    struct Call {
        const char* Name;
        std::function<bool()> Fails;
        DWORD Error;
    };
    // The lambdas hold the locals above by reference. The last three cases use a live context and
    // a wrong argument, so that both codes are seen from the same functions.
    const Call calls[] = {
        { "DrawTextW", [&] { return DrawTextW(stale, TEXT("a"), 1, &box, 0) == 0; }, ERROR_INVALID_HANDLE },
        { "GetTextMetricsW", [&] { return !GetTextMetricsW(stale, &metrics); }, ERROR_INVALID_HANDLE },
        { "GetTextFaceW", [&] { return GetTextFaceW(stale, 32, face) == 0; }, ERROR_INVALID_HANDLE },
        { "GetTextExtentPoint32W", [&] { return !GetTextExtentPoint32W(stale, TEXT("a"), 1, &size); },
            ERROR_INVALID_HANDLE },
        { "SetBkMode", [&] { return SetBkMode(stale, TRANSPARENT) == 0; }, ERROR_INVALID_HANDLE },
        { "FillRect", [&] { return FillRect(stale, &box, brush) == 0; }, ERROR_INVALID_HANDLE },
        { "FillRect, deleted brush", [&] { return FillRect(canvas.Context(), &box, deleted) == 0; },
            ERROR_INVALID_HANDLE },
        { "DrawTextW, no rectangle", [&] { return DrawTextW(canvas.Context(), TEXT("a"), 1, nullptr, 0) == 0; },
            ERROR_INVALID_PARAMETER },
        { "SetBkMode, no such mode", [&] { return SetBkMode(canvas.Context(), 7) == 0; }, ERROR_INVALID_PARAMETER },
        { "FillRect, no rectangle", [&] { return FillRect(canvas.Context(), nullptr, brush) == 0; },
            ERROR_INVALID_PARAMETER },
    };
    for (const Call& call : calls) {
        // Cleared before each call: the first seven cases expect the same code, and one that set
        // none would otherwise pass on what its predecessor left.
        SetLastError(0);
        EXPECT_TRUE(call.Fails()) << call.Name;
        EXPECT_EQ(GetLastError(), call.Error) << call.Name;
    }
}

TEST_F(ContextTest, AnObjectDeletedWhileSelectedLivesUntilReplaced)
{
    GdiCanvas canvas(4, 4);
    HDC dc = canvas.Context();
    HPEN pen = CreatePen(PS_SOLID, 1, Red);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    // Without a brush, Rectangle draws only its outline, so the red at (0, 0) can come only from
    // the deleted pen.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(Rectangle(dc, 0, 0, 4, 4));
    EXPECT_EQ(canvas.Pixel(0, 0), Red);
    // The deleted pen's handle is still answered when it is replaced, as it would be for a live
    // one.
    EXPECT_EQ(SelectObject(dc, previousPen), pen);

    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    // The same for a bitmap: (1, 1) is the last pixel of the 2 × 2, written and read back after
    // the deletion.
    EXPECT_EQ(SetPixel(memory, 1, 1, Red), Red);
    EXPECT_EQ(GetPixel(memory, 1, 1), Red);
    SelectObject(memory, previousBitmap);
    DeleteDC(memory);
}

TEST_F(ContextTest, ABitmapGoesIntoOneMemoryContextAtATime)
{
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(first, 3, 3);
    HGDIOBJ previous = SelectObject(first, bitmap);
    // What a new memory context holds before any bitmap is selected; putting it back is how the
    // bitmap is let go below.
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    // A screen context takes no bitmap, wherever else that bitmap may be selected.
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr);
    EXPECT_EQ(SelectObject(first, previous), bitmap);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    // Deleted with the bitmap still selected, on purpose: the next selection works only if that
    // let go of it.
    DeleteDC(second);
    EXPECT_NE(SelectObject(first, bitmap), nullptr) << "deleting a context lets go of its bitmap";
    DeleteDC(first);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
}

TEST_F(ContextTest, BitmapSizesAreBounded)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 10), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 10, -1), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 16385, 1), nullptr);
    // The area is bounded too: 16384 × 16384 is 268,435,456 pixels, 1 GiB at 32 bits each.
    EXPECT_EQ(CreateCompatibleBitmap(dc, 16384, 16384), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 10, 10), nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 7, 5);
    BITMAP description {};
    ASSERT_EQ(GetObjectW(bitmap, sizeof description, &description), static_cast<int>(sizeof description));
    EXPECT_EQ(description.bmWidth, 7);
    EXPECT_EQ(description.bmHeight, 5);
    EXPECT_EQ(description.bmBitsPixel, 32);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// A bitmap's storage goes to the next bitmap of its size; what the last one held never shows.
TEST_F(ContextTest, ANewBitmapIsBlackThoughItsStorageHeldAFreedOnesPixels)
{
    constexpr COLORREF Black = RGB(0, 0, 0);
    const GdiCanvas white(8, 8);
    // FirstReach is the first thing that touches the new bitmap, by reading or by copying, so each
    // case meets the leftover storage in another way.
    struct Case {
        const char* Name;
        std::function<void(HDC)> FirstReach;
        COLORREF Left; // the expected colour of columns 0-2
        COLORREF Right; // and of 3-5
    };
    // The canvas made without a colour is white. In the last case the source starts at column 1,
    // so column 5 is copied from column 6, beyond the bitmap, and must still come out black.
    const Case cases[] = {
        { "read", [](HDC) {}, Black, Black },
        { "half copied over", [&](HDC dc) { BitBlt(dc, 0, 0, 3, 4, white.Context(), 0, 0, SRCCOPY); }, White, Black },
        { "copied over whole", [&](HDC dc) { BitBlt(dc, 0, 0, 6, 4, white.Context(), 0, 0, SRCCOPY); }, White, White },
        { "copied onto itself", [](HDC dc) { BitBlt(dc, 0, 0, 6, 4, dc, 1, 0, SRCCOPY); }, Black, Black },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        {
            // Same size as the bitmap below, and destroyed at the closing brace, so red pixels lie
            // in the storage that is handed on. No case expects red, so a leftover always shows.
            GdiCanvas freed(6, 4, Red);
        }
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 6, 4);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        test.FirstReach(dc);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(GetPixel(dc, x, y), x < 3 ? test.Left : test.Right) << x << "," << y;
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

TEST_F(ContextTest, GetObjectDescribesPensBrushesAndFonts)
{
    HPEN pen = CreatePen(PS_SOLID, 3, Red);
    LOGPEN logPen {};
    EXPECT_EQ(GetObjectW(pen, sizeof logPen, &logPen), static_cast<int>(sizeof logPen));
    EXPECT_EQ(logPen.lopnWidth.x, 3);
    EXPECT_EQ(logPen.lopnColor, Red);
    EXPECT_EQ(CreatePen(PS_SOLID, -1, Red), nullptr);

    LOGBRUSH logBrush {};
    EXPECT_EQ(GetObjectW(GetStockObject(NULL_BRUSH), sizeof logBrush, &logBrush), static_cast<int>(sizeof logBrush));
    EXPECT_EQ(logBrush.lbStyle, BS_NULL);

    LOGFONTW wanted {};
    wanted.lfHeight = -17;
    wanted.lfWeight = FW_BOLD;
    wanted.lfItalic = 1;
    wanted.lfQuality = CLEARTYPE_QUALITY;
    wcsncpy(wanted.lfFaceName, u"DejaVu Sans", LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&wanted);
    // 92 bytes is the whole LOGFONTW: five 4-byte numbers, eight single bytes and 32 two-byte
    // characters (20 + 8 + 64).
    EXPECT_EQ(GetObjectW(font, 0, nullptr), 92);
    LOGFONTW got {};
    EXPECT_EQ(GetObjectW(font, sizeof got, &got), 92);
    // All bytes can be compared: the structure has no padding, and wcsncpy fills the rest of the
    // name with zeros.
    EXPECT_EQ(std::memcmp(&got, &wanted, sizeof got), 0);
    LOGFONTW part {};
    // 8 bytes hold lfHeight and lfWidth; lfWeight starts at byte 12, so it keeps the 0 it had here
    // although the font is bold.
    EXPECT_EQ(GetObjectW(font, 8, &part), 8) << "a short buffer gets the start of it";
    EXPECT_EQ(part.lfHeight, -17);
    EXPECT_EQ(part.lfWeight, 0);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
    DeleteObject(pen);
    DeleteObject(font);
}

// Turns a COLORREF, which has red in its lowest byte, into the screen's order: Red is 0x000000FF
// and becomes 0x00FF0000.
std::uint32_t AsScreenPixel(COLORREF color)
{
    return std::uint32_t { GetRValue(color) } << 16 | std::uint32_t { GetGValue(color) } << 8 | GetBValue(color);
}

// RECT has no comparison of its own; an array can go straight into EXPECT_EQ.
std::array<LONG, 4> Corners(const RECT& area)
{
    return { area.left, area.top, area.right, area.bottom };
}

TEST_F(ContextTest, DrawingOnTheScreenWritesItsPixelsAndMarksItChanged)
{
    using Area = std::array<LONG, 4>;
    // Setting the screen, as the fixture has just done, marks all of its 240 × 320 as changed. The
    // second call finds nothing, since the first emptied the record.
    EXPECT_EQ(Corners(Device::TakeScreenChanges()), (Area { 0, 0, 240, 320 })) << "all of it, once set";
    EXPECT_EQ(Corners(Device::TakeScreenChanges()), (Area { 0, 0, 0, 0 }));
    HDC screen = GetDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    std::uint64_t before = Device::ScreenGeneration();
    RECT rect { 2, 3, 5, 6 };
    FillRect(screen, &rect, brush);
    EXPECT_GT(Device::ScreenGeneration(), before);
    EXPECT_EQ(ScreenPixel(2, 3), 0x00123456u);
    EXPECT_EQ(ScreenPixel(4, 5), 0x00123456u);
    // The right and bottom edges are exclusive: the fill to (5, 6) ends with pixel (4, 5).
    EXPECT_EQ(ScreenPixel(5, 5), 0u);
    RECT other { 10, 1, 12, 4 };
    FillRect(screen, &other, brush);
    // Wholly left of the screen, so it must add nothing; if it were counted, its bottom of 300
    // would stretch the area expected below.
    RECT outside { -20, 5, -10, 300 };
    FillRect(screen, &outside, brush);
    // One rectangle around both fills: left 2 and bottom 6 come from the first, top 1 and right 12
    // from the second.
    EXPECT_EQ(Corners(Device::TakeScreenChanges()), (Area { 2, 1, 12, 6 }))
        << "both areas, though the pixels were read between them";
    EXPECT_EQ(Corners(Device::TakeScreenChanges()), (Area { 0, 0, 0, 0 }));
    DeleteObject(brush);
    ReleaseDC(nullptr, screen);
}

// The display is sent what the screen reports changed: a copy onto pixels the screen holds
// already, which nothing told it of, reports only the rows that differ, yet copies them all.
TEST_F(ContextTest, ACopyOntoTheScreenReportsTheRowsThatDifferFromWhatItHeld)
{
    using Area = std::array<LONG, 4>;
    struct Case {
        const char* Name;
        std::vector<POINT> White; // the canvas's pixels that differ from the screen's red
        int Width; // of the copy, from the canvas's 10 × 10
        Area Changed;
    };
    // Rows are counted from the copy's place at (20, 30): pixels in canvas rows 3 and 6 give
    // screen rows 33 to 36, hence 33 and 37. The columns aren't narrowed: the area runs from 20 to
    // 30 although only columns 2 and 7 differ.
    const Case cases[] = {
        { "the same pixels", {}, 10, { 0, 0, 0, 0 } },
        { "two rows apart", { { 2, 3 }, { 7, 6 } }, 10, { 20, 33, 30, 37 } },
        { "the last row", { { 9, 9 } }, 10, { 20, 39, 30, 40 } },
        { "beyond the canvas's right edge", {}, 12, { 20, 30, 32, 40 } },
    };
    HDC screen = GetDC(nullptr);
    const GdiObjectOf<HBRUSH> red(CreateSolidBrush(Red));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        // 12 wide, so that the widest copy also lands on pixels known to be red.
        RECT held { 20, 30, 32, 40 };
        FillRect(screen, &held, red.get());
        GdiCanvas canvas(10, 10, Red);
        for (POINT at : test.White)
            SetPixel(canvas.Context(), at.x, at.y, White);
        // Drops what the red fill reported, so that the next call answers for the copy alone.
        Device::TakeScreenChanges();
        BitBlt(screen, 20, 30, test.Width, 10, canvas.Context(), 0, 0, SRCCOPY);
        EXPECT_EQ(Corners(Device::TakeScreenChanges()), test.Changed);
        // Looks at all rows, not just the reported ones, over the canvas's own 10 columns.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(ScreenPixel(20 + x, 30 + y), AsScreenPixel(canvas.Pixel(x, y))) << x << "," << y;
    }
    ReleaseDC(nullptr, screen);
}

TEST_F(ContextTest, AScreenContextDrawsFromItsOriginWithinItsClip)
{
    // The clip is in screen coordinates, not counted from the origin: its corner (12, 22) is (2,
    // 2) to a caller drawing in this context.
    HDC paint = OpenScreenContext(POINT { 10, 20 }, RECT { 12, 22, 30, 40 });
    ASSERT_NE(paint, nullptr);
    HBRUSH brush = CreateSolidBrush(Red);
    // Far larger than the screen on each side, so only the clip can bound what is painted.
    RECT all { -100, -100, 1000, 1000 };
    FillRect(paint, &all, brush);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            bool inside = x >= 12 && x < 30 && y >= 22 && y < 40;
            ASSERT_EQ(ScreenPixel(x, y), inside ? 0x00FF0000u : 0u) << x << "," << y;
        }
    }
    EXPECT_EQ(GetPixel(paint, 2, 2), Red);
    // (1, 2) is screen (11, 22), one column left of the clip. Pixels outside it can be neither
    // read nor set, though they are on the screen.
    EXPECT_EQ(GetPixel(paint, 1, 2), CLR_INVALID);
    EXPECT_EQ(SetPixel(paint, 0, 0, White), CLR_INVALID);
    DeleteObject(brush);
    CloseScreenContext(paint);
}

TEST_F(ContextTest, TheScreenContextFollowsTheScreenSize)
{
    // Taken while the screen is still 240 × 320: the same handle must then draw by the new size.
    HDC screen = GetDC(nullptr);
    Device::SetScreen(Device::ScreenSettings { 20, 10, 96, 96 });
    HBRUSH brush = CreateSolidBrush(Red);
    RECT all { 0, 0, 1000, 1000 };
    FillRect(screen, &all, brush);
    // The last pixel of the new screen, at index 9 × 20 + 19 = 199.
    EXPECT_EQ(ScreenPixel(19, 9), 0x00FF0000u);
    DeleteObject(brush);
    ReleaseDC(nullptr, screen);
}

TEST_F(ContextTest, TextSettingsAnswerTheirPreviousValues)
{
    GdiCanvas canvas(2, 2);
    HDC dc = canvas.Context();
    // Each setter answers the value it replaces, so the first calls tell a new context's defaults:
    // black text on an opaque white background.
    EXPECT_EQ(SetTextColor(dc, Red), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(dc), Red);
    EXPECT_EQ(SetBkColor(dc, Red), White);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    // The answer is still TRANSPARENT, so the refused mode 7 changed nothing.
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    // A colour setter fails with CLR_INVALID and not 0, because 0 is black, a valid previous
    // colour.
    EXPECT_EQ(SetTextColor(nullptr, Red), CLR_INVALID);
}

} // namespace

#include "../window/WindowFixture.h"
#include "TextCanvas.h"
#include "platform/device.h"
#include "platform/gdi.h"
#include "platform/window.h"

#include <vector>

namespace {

class WindowContextTest : public WindowFixture { };

// Rows are stored one after the other from the top. Values have red in the high colour byte,
// 0xFF0000, whereas a COLORREF keeps red in the lowest.
std::uint32_t ScreenPixel(int x, int y)
{
    return Device::ScreenPixels()[y * Device::Screen().Width + x];
}

TEST_F(WindowContextTest, AWindowsContextDrawsFromItsClientCornerClippedToIt)
{
    // The child's place is relative to its parent: 10 + 50 = 60 and 20 + 60 = 80. It would reach x
    // = 160, but the parent ends at 110. Its 30 rows end at y = 110, inside the parent.
    HWND top = CreateTop(RECT { 10, 20, 110, 120 });
    HWND child = CreateChild(top, RECT { 50, 60, 150, 90 });
    Pump();
    HDC context = GetDC(child);
    ASSERT_NE(context, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Far larger than the window on all sides, so that only clipping can keep the paint inside.
    RECT all { -1000, -1000, 1000, 1000 };
    FillRect(context, &all, red);
    // The child stands at (60, 80) on the screen and its parent cuts it at x = 110.
    for (int y = 0; y < 140; ++y) {
        for (int x = 0; x < 140; ++x) {
            bool inside = x >= 60 && x < 110 && y >= 80 && y < 110;
            ASSERT_EQ(ScreenPixel(x, y) == 0xFF0000u, inside) << x << "," << y;
        }
    }
    // Coordinates count from the child's own corner, so this reads screen pixel (60, 80).
    EXPECT_EQ(GetPixel(context, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(ReleaseDC(child, context), 1);
    DeleteObject(red);
}

// Smooth glyphs are blended by the platform itself, not by pixman: they too must land at
// the window's place on the screen and keep to its clip.
TEST_F(WindowContextTest, SmoothTextLandsFromTheClientCornerClippedToIt)
{
    const auto font = [] { return MakeFont(u"Tahoma", -24, FW_NORMAL, 0, ANTIALIASED_QUALITY); };
    RECT rect { 0, 0, 100, 30 };
    constexpr COLORREF Ink = RGB(200, 0, 0); // shows over the window and the screen around it
    TextCanvas expected(100, 30, font());
    SetTextColor(expected.Context(), Ink);
    expected.Draw(u"Smooth", rect, DT_LEFT | DT_SINGLELINE);

    HWND top = CreateTop(RECT { 10, 20, 110, 120 });
    HWND child = CreateChild(top, RECT { 50, 60, 150, 90 });
    Pump();
    HDC context = GetDC(child);
    ASSERT_NE(context, nullptr);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT all { -1000, -1000, 1000, 1000 };
    FillRect(context, &all, white);
    std::vector<std::uint32_t> before;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            before.push_back(ScreenPixel(60 + x, 80 + y) & 0xFFFFFF);
    HGDIOBJ previous = SelectObject(context, font());
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, Ink);
    DrawTextW(context, u"Smooth", -1, &rect, DT_LEFT | DT_SINGLELINE);
    // The child stands at (60, 80) on the screen and its parent cuts it at x = 110.
    int ink = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) {
            std::uint32_t pixel = ScreenPixel(60 + x, 80 + y) & 0xFFFFFF;
            if (x >= 50) {
                ASSERT_EQ(pixel, before[y * 100 + x]) << x << "," << y;
                continue;
            }
            COLORREF want = expected.Pixel(x, y);
            ASSERT_EQ(pixel, (GetRValue(want) << 16u) | (GetGValue(want) << 8u) | GetBValue(want)) << x << "," << y;
            ink += want != RGB(255, 255, 255);
        }
    }
    EXPECT_GT(ink, 50);
    DeleteObject(SelectObject(context, previous));
    EXPECT_EQ(ReleaseDC(child, context), 1);
    DeleteObject(white);
}

TEST_F(WindowContextTest, ADestroyedWindowHasNoContext)
{
    HWND top = CreateTop(RECT { 0, 0, 10, 10 });
    DestroyWindow(top);
    EXPECT_EQ(GetDC(top), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

} // namespace

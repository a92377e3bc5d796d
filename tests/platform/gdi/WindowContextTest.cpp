/*
 * Paints through the device context of a child window and reads the screen's pixels to check where
 * the paint lands, then checks that a destroyed window yields no context.
 */
#include "../window/WindowFixture.h"
#include "platform/device.h"
#include "platform/gdi.h"
#include "platform/window.h"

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

TEST_F(WindowContextTest, ADestroyedWindowHasNoContext)
{
    HWND top = CreateTop(RECT { 0, 0, 10, 10 });
    DestroyWindow(top);
    EXPECT_EQ(GetDC(top), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

} // namespace

/*
 * Checks the rounding arithmetic, the scaling of lengths from 96 dots per inch, and the caching of
 * each axis. The expected values depend on TestDpi, which is 0 for a run whose screen query fails.
 * ScreenDpi keeps its first reading for the whole process, so tests that change the screen or make
 * GetDC fail must put the environment's settings back at the end.
 */
#include "1-today/ScreenScale.h"
#include "platform/device.h"
#include "platform/gdi.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "support/ScreenDpiEnvironment.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// Value times Mul over Div, to the nearest whole number: 12 * 131 = 1572, over 96 is 16.4, giving
// 16, while 10 * 131 = 1310 gives 13.6 and so 14. The wrapped case is 10,000,000,000 less twice
// 2^32, or 1410065408, and that over 96 gives 14688181.
TEST(MulDivRounded, RoundsHalfUpWithTheSignOfTheValue)
{
    struct Case {
        LONG Value, Mul, Div, Expected;
    };
    for (const Case& c : {
             Case { 12, 96, 96, 12 },
             Case { 12, 128, 96, 16 },
             Case { 12, 131, 96, 16 },
             Case { 10, 131, 96, 14 },
             Case { 12, 192, 96, 24 },
             Case { 1, 1, 2, 1 }, // one half rounds up
             Case { -1, 1, 2, -1 }, // and away from zero below it
             Case { -8, 96, 96, -8 },
             Case { -10, 131, 96, -14 },
             Case { 0, 131, 96, 0 },
             Case { 12, -1, 96, 0 }, // a failed dots-per-inch query
             Case { 7, 3, 0, 0 }, // no division by zero
             Case { 100000, 100000, 96, 14688181 }, // the product wraps at 32 bits
             Case { INT_MIN, 1, 1, INT_MIN },
             Case { INT_MIN, 1, -1, INT_MAX },
         }) {
        EXPECT_EQ(MulDivRounded(c.Value, c.Mul, c.Div), c.Expected) << c.Value << " " << c.Mul << " " << c.Div;
    }
}

TEST(ScreenScale, ScalesEachAxisByItsOwnDotsPerInch)
{
    if (TestDpi() == 0) {
        EXPECT_EQ(ScreenDpi(ScreenAxis::Vertical), -1);
        EXPECT_EQ(ScreenDpi(ScreenAxis::Horizontal), -1);
        // The failed query's -1 is used as a factor, yet the answer is 0 and not -1. That fits
        // adding half the divisor with the value's sign: -96 + 48 = -48, which over 96 truncates
        // to 0.
        EXPECT_EQ(ScaleToDevice(96, ScreenAxis::Vertical), 0);
        return;
    }
    EXPECT_EQ(ScreenDpi(ScreenAxis::Vertical), TestDpi());
    EXPECT_EQ(ScreenDpi(ScreenAxis::Horizontal), TestDpiX);
    // The lengths 0, 1, 2, 12, 32, 95, 96 and 1000 at each screen the program runs on.
    const std::map<int, std::vector<LONG>> scaled {
        { 96, { 0, 1, 2, 12, 32, 95, 96, 1000 } },
        { 128, { 0, 1, 3, 16, 43, 127, 128, 1333 } },
        { 131, { 0, 1, 3, 16, 44, 130, 131, 1365 } },
        { 192, { 0, 2, 4, 24, 64, 190, 192, 2000 } },
    };
    ASSERT_EQ(scaled.count(TestDpi()), 1u) << TestDpi();
    const std::vector<LONG>& expected = scaled.at(TestDpi());
    const LONG lengths[] = { 0, 1, 2, 12, 32, 95, 96, 1000 };
    for (std::size_t i = 0; i < std::size(lengths); ++i)
        EXPECT_EQ(ScaleToDevice(lengths[i], ScreenAxis::Vertical), expected[i]) << lengths[i];
    EXPECT_EQ(ScaleToDevice(96, ScreenAxis::Horizontal), TestDpiX);
    // One unit stays one pixel for any horizontal value from 48 to 143.
    EXPECT_EQ(ScaleToDevice(1, ScreenAxis::Horizontal), 1);
}

TEST(ScreenScale, EachAxisAsksTheScreenOnce)
{
    // Both axes are read before the screen changes, so the values are fixed whether or not an
    // earlier test asked for them.
    LONG vertical = ScreenDpi(ScreenAxis::Vertical);
    LONG horizontal = ScreenDpi(ScreenAxis::Horizontal);
    Testing::FailGetDC(false);
    Device::SetScreen(Device::ScreenSettings { 240, 320, 300, 300 });
    EXPECT_EQ(ScreenDpi(ScreenAxis::Vertical), vertical);
    EXPECT_EQ(ScreenDpi(ScreenAxis::Horizontal), horizontal);
    Testing::FailGetDC(true);
    EXPECT_EQ(ScreenDpi(ScreenAxis::Vertical), vertical);
    Testing::FailGetDC(TestDpi() == 0);
    Device::SetScreen(Device::ScreenSettings { 240, 320, TestDpiX, TestDpi() });
}

// Unlike ScreenDpi, this query keeps no answer: it fails and recovers along with GetDC.
TEST(ScreenScale, GetScreenCapsAnswersMinusOneWithoutAScreenContext)
{
    Testing::FailGetDC(true);
    EXPECT_EQ(GetScreenCaps(LOGPIXELSY), -1);
    Testing::FailGetDC(false);
    EXPECT_EQ(GetScreenCaps(90), Device::Screen().DpiY);
    EXPECT_EQ(GetScreenCaps(88), Device::Screen().DpiX);
    Testing::FailGetDC(TestDpi() == 0);
}

} // namespace

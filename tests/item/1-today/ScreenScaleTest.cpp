#include "1-today/ScreenScale.h"
#include "platform/device.h"
#include "platform/gdi.h"
#include "platform/testing.h"
#include "platform/window.h"
#include "support/ScreenDpiEnvironment.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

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
        EXPECT_EQ(ScaleToDevice(96, ScreenAxis::Vertical), 0);
        return;
    }
    EXPECT_EQ(ScreenDpi(ScreenAxis::Vertical), TestDpi());
    EXPECT_EQ(ScreenDpi(ScreenAxis::Horizontal), TestDpiX);
    for (LONG value : { 0, 1, 2, 12, 32, 95, 96, 1000 })
        EXPECT_EQ(ScaleToDevice(value, ScreenAxis::Vertical), (value * TestDpi() + 48) / 96) << value;
    EXPECT_EQ(ScaleToDevice(96, ScreenAxis::Horizontal), TestDpiX);
    EXPECT_EQ(ScaleToDevice(1, ScreenAxis::Horizontal), 1);
}

TEST(ScreenScale, EachAxisAsksTheScreenOnce)
{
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

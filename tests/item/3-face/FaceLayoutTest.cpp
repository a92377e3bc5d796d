/*
 * Checks the arithmetic of the clock face on plain numbers, without a window or a device context.
 * LayOutFace is run over a table of metrics and expected rectangles, then with settings at both
 * ends of the LONG range. HourDigits and MinuteDigits are checked for the two digits they return
 * and for the empty result that stands for a time out of range.
 */
#include "3-face/FaceLayout.h"

#include "platform/gdi.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// EXPECT_EQ would not find this operator, because argument-dependent lookup for RECT does not
// search an unnamed namespace. The rectangles are therefore compared inside EXPECT_TRUE.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The first row, traced: the text takes 2 to 2 + 16 = 18, the band goes from there to 81 - 3 = 78,
// the background starts at (240 - 100) / 2 = 70 and the digits at 18 + 10 = 28.
struct LayoutCase {
    const char* Name;
    FaceMetrics Face;
    RECT Band;
    // Halves round down, not towards zero: (240 - 301) / 2 = -30.5 gives -31.
    LONG BackLeft;
    LONG DigitTop;
    // Beside the clock, two lines are centred by moving the top only: in a band from 2 to 62, text
    // 30 high starts at 2 + (60 - 30) / 2 = 17, and the bottom stays 62.
    RECT Text;
    // One line gives 0x05 and two give 0x11; a text height of 17 with a line height of 16 still
    // counts as one line.
    UINT Format;
};

// Width, height, top, bottom, line height, text height, text position, background width,
// digits' offset. A stored position of 7 names no position.
const LayoutCase LayoutCases[] = {
    { "one line above", { 240, 81, 2, 3, 16, 16, DatePosition::Above, 100, 10 }, { 0, 18, 240, 78 }, 70, 28,
        { 0, 2, 240, 18 }, 0x05 },
    { "two lines above", { 240, 97, 2, 3, 16, 32, DatePosition::Above, 100, 10 }, { 0, 34, 240, 94 }, 70, 44,
        { 0, 2, 240, 34 }, 0x11 },
    { "one line below", { 240, 81, 2, 3, 16, 16, DatePosition::Below, 100, 10 }, { 0, 2, 240, 62 }, 70, 12,
        { 0, 62, 240, 78 }, 0x05 },
    { "left of the clock", { 240, 65, 2, 3, 16, 16, DatePosition::Left, 100, 10 }, { 0, 2, 240, 62 }, 140, 12,
        { 0, 2, 140, 62 }, 0x05 },
    { "right of the clock", { 240, 96, 0, 0, 16, 16, DatePosition::Right, 100, 0 }, { 0, 0, 240, 96 }, 0, 0,
        { 100, 0, 240, 96 }, 0x05 },
    { "any other position", { 240, 65, 2, 3, 16, 16, ToDatePosition(7), 100, 10 }, { 0, 2, 240, 62 }, 70, 12,
        { 100, 2, 240, 62 }, 0x05 },
    { "two lines beside are centred", { 240, 65, 2, 3, 15, 30, DatePosition::Left, 100, 0 }, { 0, 2, 240, 62 }, 140, 2,
        { 0, 17, 140, 62 }, 0x11 },
    { "a line beside without a background has the full width", { 240, 37, 2, 3, 16, 16, DatePosition::Right, 0, 0 },
        { 0, 2, 240, 34 }, 0, 2, { 0, 2, 240, 34 }, 0x05 },
    { "a background wider than the item stays centred", { 240, 81, 2, 3, 16, 16, DatePosition::Above, 301, 0 },
        { 0, 18, 240, 78 }, -31, 18, { 0, 2, 240, 18 }, 0x05 },
    { "a line just over the line height is one line", { 240, 81, 2, 3, 16, 17, DatePosition::Above, 100, 0 },
        { 0, 19, 240, 78 }, 70, 19, { 0, 2, 240, 19 }, 0x05 },
};

TEST(FaceLayout, PlacesTheBandTheDigitsAndTheDateLine)
{
    for (const LayoutCase& c : LayoutCases) {
        SCOPED_TRACE(c.Name);
        FaceLayout layout = LayOutFace(c.Face);
        EXPECT_TRUE(layout.Band == c.Band);
        EXPECT_EQ(layout.BackLeft, c.BackLeft);
        EXPECT_EQ(layout.DigitTop, c.DigitTop);
        EXPECT_TRUE(layout.TextRect == c.Text);
        EXPECT_EQ(layout.TextFormat, c.Format);
    }
}

TEST(FaceLayout, SettingsAtTheEndsOfTheRangeDoNotOverflow)
{
    constexpr LONG Max = std::numeric_limits<LONG>::max();
    constexpr LONG Min = std::numeric_limits<LONG>::min();
    // Top offset plus text height, and height minus a bottom offset of Min, both exceed a LONG and
    // have to stop at Max instead of wrapping to negative values.
    FaceLayout layout = LayOutFace({ 240, Max, Max, Min, 16, 16, DatePosition::Above, 100, Max });
    EXPECT_EQ(layout.DigitTop, Max);
    EXPECT_EQ(layout.Band.top, Max);
    EXPECT_EQ(layout.Band.bottom, Max);
    layout = LayOutFace({ 240, 60, Min, Min, 16, 48, DatePosition::Left, 100, Min });
    EXPECT_EQ(layout.DigitTop, Min);
    // The band's bottom, 60 - Min, must not be cut to Max before centring: (Min + (60 - Min) - 48)
    // / 2 = 6, whereas the cut value would give a negative top.
    EXPECT_EQ(layout.TextRect.top, 6) << "centred in 64 bits";
    EXPECT_EQ(layout.TextRect.bottom, Max);
}

TEST(FaceLayout, TheHourReadsTwoDigitsOnEitherClock)
{
    struct Case {
        int Hour;
        bool TwelveHours;
        int Tens;
        int Units;
    };
    // On the twelve-hour clock 0 and 12 both read 12, and 13 reads 01: the leading zero stays.
    for (Case c : { Case { 9, false, 0, 9 }, Case { 0, false, 0, 0 }, Case { 23, false, 2, 3 }, Case { 0, true, 1, 2 },
             Case { 12, true, 1, 2 }, Case { 13, true, 0, 1 }, Case { 23, true, 1, 1 } }) {
        SCOPED_TRACE(c.Hour);
        auto digits = HourDigits(c.Hour, c.TwelveHours);
        ASSERT_TRUE(digits.has_value());
        EXPECT_EQ(digits->Tens, c.Tens);
        EXPECT_EQ(digits->Units, c.Units);
    }
    auto minute = MinuteDigits(5);
    ASSERT_TRUE(minute.has_value());
    EXPECT_EQ(minute->Tens, 0);
    EXPECT_EQ(minute->Units, 5);
}

TEST(FaceLayout, ATimeOutOfRangeHasNoDigits)
{
    EXPECT_FALSE(HourDigits(24, false));
    // Has to be refused before it is reduced to twelve hours, or 25 would read as 1.
    EXPECT_FALSE(HourDigits(25, true));
    EXPECT_FALSE(HourDigits(-1, false));
    EXPECT_FALSE(MinuteDigits(60));
    // The largest value a WORD field of SYSTEMTIME can hold.
    EXPECT_FALSE(MinuteDigits(65535));
    EXPECT_TRUE(MinuteDigits(59));
}

} // namespace

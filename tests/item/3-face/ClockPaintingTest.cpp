// The painted clock face, pixel by pixel, in every layout.
#include "FaceFixture.h"

#include "platform/device.h"
#include "support/PngFile.h"

#include <gtest/gtest.h>

namespace {

using ClockPainting = FaceFixture;

// One arrangement of the face on an item 240 wide with a background of 100 by 40. BackLeft and
// BandTop are the background's top left corner, and Text is the area where the date may appear,
// empty when there is none. With the date above, the height is 2 + 16 + 40 + 3 = 61 and the
// background starts at 2 + 16 = 18. With the date at the side it is 2 + 40 + 3 = 45. Two lines
// beside the background take 32 of its 40 rows, so they start 4 lower, at 6.
struct LayoutCase {
    const char* Name;
    const char* Template;
    int TextPos;
    int Height;
    int BackLeft;
    int BandTop;
    RECT Text;
};

// One line of the date font is 16 high; 2 above the face and 3 below it.
const LayoutCase LayoutCases[] = {
    { "above", "dd", 0, 61, 70, 18, { 0, 2, 240, 18 } },
    { "below", "dd", 3, 61, 70, 2, { 0, 42, 240, 58 } },
    { "left", "dd", 1, 45, 140, 2, { 0, 2, 140, 42 } },
    { "right", "dd", 2, 45, 0, 2, { 100, 2, 240, 42 } },
    { "any other", "dd", 7, 45, 70, 2, { 100, 2, 240, 42 } },
    { "two lines left, centred", "dd\\nyy", 1, 45, 140, 2, { 0, 6, 140, 42 } },
    { "two lines above", "dd\\nyy", 0, 77, 70, 34, { 0, 2, 240, 34 } },
    { "no template", "", 0, 45, 70, 2, {} },
};

TEST_F(ClockPainting, EachLayoutPlacesTheBackgroundTheDigitsAndTheDateLine)
{
    for (const LayoutCase& c : LayoutCases) {
        SCOPED_TRACE(c.Name);
        // The two-line templates reach the file as a backslash and an "n", not as a real line
        // break, which would end the setting there.
        WriteFaceSettings({ std::string("Template=") + c.Template, "TextPos=" + std::to_string(c.TextPos) });
        Start();
        // The digits hang on the background, so their row moves with BandTop: a date line above
        // pushes both down by 16.
        ExpectFace(Face(c.Height, c.BackLeft, c.BandTop, c.BandTop + OffsetY, TwelveThirtyFour), c.Text);
        Unload();
    }
}

TEST_F(ClockPainting, TheHostPaintsTheBackgroundIntoTheCanvasForTheWholeItem)
{
    WriteFaceSettings({});
    Start();
    EXPECT_EQ(LastWatermark.hwnd, Item);
    EXPECT_EQ(LastWatermark.rc.left, 0);
    EXPECT_EQ(LastWatermark.rc.top, 0);
    EXPECT_EQ(LastWatermark.rc.right, ScreenWidth);
    // No settings are given, so the default layout applies, with one date line above the
    // background: 2 + 16 + 40 + 3.
    EXPECT_EQ(LastWatermark.rc.bottom, 61);
    EXPECT_NE(LastWatermark.hdc, nullptr);
    // Where the skin is transparent the host's background shows.
    EXPECT_EQ(ScreenPixel(70, 18), WatermarkPixel);
    EXPECT_EQ(ScreenPixel(80, 18), BackPixel);
}

// Digits lists the value and the left edge of each digit, counted from the background's left edge.
// Hours start at 4 and minutes at 52, and the second digit follows by the width of the first,
// which is 10 plus its value: in 12:30 the 2 stands at 4 + 11 = 15 and the 0 at 52 + 13 = 65.
struct DigitCase {
    const char* Name;
    SYSTEMTIME Time;
    bool TwelveHours;
    const char* Missing; // a digit image the skin lacks
    // False leaves out the first tick. The face then shows the minute before, 33 for 12:34, and at
    // a full hour no minute digits.
    bool Tick;
    std::vector<Digit> Digits;
};

const DigitCase DigitCases[] = {
    { "a leading zero is drawn", MakeTime(2010, 3, 5, 9, 5), false, nullptr, true,
        { { 0, 4 }, { 9, 14 }, { 0, 52 }, { 5, 62 } } },
    { "half past midnight on a twelve-hour clock", MakeTime(2010, 3, 5, 0, 30), true, nullptr, true,
        { { 1, 4 }, { 2, 15 }, { 3, 52 }, { 0, 65 } } },
    { "an afternoon hour on a twelve-hour clock", MakeTime(2010, 3, 5, 13, 7), true, nullptr, true,
        { { 0, 4 }, { 1, 14 }, { 0, 52 }, { 7, 62 } } },
    { "a missing digit takes no room", MakeTime(2010, 3, 5, 12, 10), false, "1.png", true, { { 2, 4 }, { 0, 52 } } },
    { "before the first tick, the minute before", MakeTime(2010, 3, 5, 12, 34), false, nullptr, false,
        { { 1, 4 }, { 2, 15 }, { 3, 52 }, { 3, 65 } } },
    { "before the first tick at a full hour, no minute", MakeTime(2010, 3, 5, 10, 0), false, nullptr, false,
        { { 1, 4 }, { 0, 15 } } },
};

TEST_F(ClockPainting, TheDigitsShowTheTime)
{
    for (const DigitCase& c : DigitCases) {
        SCOPED_TRACE(c.Name);
        if (c.Missing)
            RemoveSkinFile(c.Missing);
        // The empty template removes the date line, so the cases share one geometry: height 45,
        // background at (70, 2).
        WriteFaceSettings({ "Template=", c.TwelveHours ? "Show12Hours=1" : "Show12Hours=0" });
        // Pinned before Start, because the face is already painted with the time when Start
        // returns.
        Device::PinClock(c.Time);
        Start(c.Tick);
        ExpectFace(Face(45, 70, 2, 12, c.Digits));
        Unload();
        // Puts the removed image back, or the cases after this one would lack the digit too.
        if (c.Missing)
            WriteTestSkin();
    }
}

TEST_F(ClockPainting, WithoutABackgroundOnlyTheDateLineIsDrawnAcrossTheWholeWidth)
{
    RemoveSkinFile("back.png");
    WriteFaceSettings({ "TextPos=1" });
    Start();
    // The height is the default image height, 32, and the offsets.
    ExpectedFace face(ScreenWidth, 37);
    // TextPos=1 would put the date left of the background, but with no background the text gets
    // the whole width and the default height of 32.
    RECT text { 0, 2, 240, 34 };
    ExpectFace(face, text);
    int left = ScreenWidth, right = 0;
    for (int y = 0; y < 37; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (ScreenPixel(x, y) != WatermarkPixel) {
                left = std::min(left, x);
                // One past the last changed column, so that left and right enclose the text as a
                // half-open range.
                right = std::max(right, x + 1);
            }
        }
    }
    // A few pixels of tolerance, because the blank margins of the first and last letter need not
    // be equal.
    EXPECT_NEAR((left + right) / 2, 120, 3) << "centred in the whole width";
}

TEST_F(ClockPainting, ABackgroundWiderThanTheItemStaysCentred)
{
    // BackPixel has no alpha, so the top byte is set to make the picture opaque.
    std::vector<std::uint32_t> wide(300 * 40, 0xFF000000 | BackPixel);
    WriteDeviceFile(std::u16string(InstallFolder) + u"Skins\\Test\\back.png", EncodePng(RgbaPicture(300, 40, wide)));
    WriteFaceSettings({ "Template=" });
    Start();
    // Its left edge is at (240 - 300) / 2 = -30, and the digits keep their places on it.
    ExpectedFace face(ScreenWidth, 45);
    for (int y = 2; y < 42; ++y) {
        // The background reaches from -30 to 270, so it covers the item's full width with no host
        // background showing at the sides.
        for (int x = 0; x < ScreenWidth; ++x)
            face.Pixels[y * ScreenWidth + x] = BackPixel;
    }
    for (Digit digit : TwelveThirtyFour)
        face.Digit(digit.Value, -30 + digit.X, 12);
    // A digit at 52 on the background is expected at 22, and one at 4 falls at -26, left of the
    // item.
    ExpectFace(face);
}

// A skin with the twelve-hour marks: "AM" and "PM" as blocks of their own sizes and
// colours, right of the minutes on the background.
class TwelveHourMarks : public FaceFixture {
protected:
    static constexpr int MarkX = 82;
    // Counted from the background's top left corner, like MarkX. The mark covers rows 4 to 9 of
    // the background and the digits begin at row 10, so they cannot overlap, even where a 9 at 67
    // reaches to column 86, past MarkX.
    static constexpr int MarkY = 4;
    // The widths differ as well as the colours, so a wrong mark changes the shape too.
    static constexpr int AmWidth = 8, PmWidth = 9, MarkHeight = 6;
    static constexpr Pixel AmPixel = 0x30C0F0;
    static constexpr Pixel PmPixel = 0xF0C030;

    void WriteMarks()
    {
        std::vector<std::uint32_t> am(AmWidth * MarkHeight, 0xFF000000 | AmPixel);
        std::vector<std::uint32_t> pm(PmWidth * MarkHeight, 0xFF000000 | PmPixel);
        // This writes the skin's settings anew, so the digit offsets have to be repeated beside
        // those of the marks.
        WriteSkin(u"Test",
            { { "am.png", EncodePng(RgbaPicture(AmWidth, MarkHeight, am)) },
                { "pm.png", EncodePng(RgbaPicture(PmWidth, MarkHeight, pm)) } },
            { "OffsetX1=" + std::to_string(OffsetX1), "OffsetX2=" + std::to_string(OffsetX2),
                "OffsetY=" + std::to_string(OffsetY), "OffsetXAmPm=" + std::to_string(MarkX),
                "OffsetYAmPm=" + std::to_string(MarkY) });
    }

    // The face of 45 pixels with its background at (70, 2), its digits on line 12, and a
    // mark of that width and colour, or none.
    ExpectedFace MarkedFace(const std::vector<Digit>& digits, int markWidth, Pixel mark) const
    {
        ExpectedFace face = Face(45, 70, 2, 12, digits);
        // On the face the mark starts at (70 + 82, 2 + 4) = (152, 6). A width of 0 leaves the face
        // without a mark.
        for (int y = 2 + MarkY; y < 2 + MarkY + MarkHeight; ++y) {
            for (int x = 70 + MarkX; x < 70 + MarkX + markWidth; ++x)
                face.Pixels[y * face.Width + x] = mark;
        }
        return face;
    }
};

TEST_F(TwelveHourMarks, ATwelveHourClockShowsTheMarkOfItsHalfOfTheDay)
{
    WriteMarks();
    struct Case {
        int Hour, Minute;
        std::vector<Digit> Digits;
        int MarkWidth;
        Pixel Mark;
    };
    // The turning points of the day: midnight and noon both show 12 but differ in their mark, and
    // 11:59 and 23:59 show the same digits, so the mark alone tells them apart.
    const Case cases[] = {
        { 0, 30, { { 1, 4 }, { 2, 15 }, { 3, 52 }, { 0, 65 } }, AmWidth, AmPixel },
        { 11, 59, { { 1, 4 }, { 1, 15 }, { 5, 52 }, { 9, 67 } }, AmWidth, AmPixel },
        { 12, 0, { { 1, 4 }, { 2, 15 }, { 0, 52 }, { 0, 62 } }, PmWidth, PmPixel },
        { 23, 59, { { 1, 4 }, { 1, 15 }, { 5, 52 }, { 9, 67 } }, PmWidth, PmPixel },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Hour) + ":" + std::to_string(c.Minute));
        WriteFaceSettings({ "Template=", "Show12Hours=1" });
        Device::PinClock(MakeTime(2010, 3, 5, c.Hour, c.Minute));
        Start();
        ExpectFace(MarkedFace(c.Digits, c.MarkWidth, c.Mark));
        Unload();
    }
}

TEST_F(TwelveHourMarks, ATwentyFourHourClockShowsNoMark)
{
    WriteMarks();
    WriteFaceSettings({ "Template=", "Show12Hours=0" });
    Device::PinClock(MakeTime(2010, 3, 5, 23, 59));
    Start();
    // The skin has both marks and their offsets, so the clock setting alone keeps them away.
    ExpectFace(Face(45, 70, 2, 12, { { 2, 4 }, { 3, 16 }, { 5, 52 }, { 9, 67 } }));
}

TEST_F(TwelveHourMarks, ASkinWithoutMarksPaintsAsBefore)
{
    for (const char* clock : { "Show12Hours=1", "Show12Hours=0" }) {
        SCOPED_TRACE(clock);
        WriteFaceSettings({ "Template=", clock });
        // At 12:34 both kinds of clock show the same digits, so one expected face serves for both.
        Device::PinClock(MakeTime(2010, 3, 5, 12, 34));
        Start();
        ExpectFace(Face(45, 70, 2, 12, TwelveThirtyFour));
        Unload();
    }
}

TEST_F(TwelveHourMarks, AMarkWithoutItsOffsetsStandsAtTheBackgroundsCorner)
{
    WriteMarks();
    // Passes no images, so the marks written just before stay in the folder while their offsets
    // disappear from the settings. The offsets are then 0, which puts the mark at the background's
    // corner, (70, 2).
    WriteSkin(u"Test", {},
        { "OffsetX1=" + std::to_string(OffsetX1), "OffsetX2=" + std::to_string(OffsetX2),
            "OffsetY=" + std::to_string(OffsetY) });
    WriteFaceSettings({ "Template=", "Show12Hours=1" });
    Device::PinClock(MakeTime(2010, 3, 5, 9, 5));
    Start();
    ExpectedFace face = Face(45, 70, 2, 12, { { 0, 4 }, { 9, 14 }, { 0, 52 }, { 5, 62 } });
    for (int y = 2; y < 2 + MarkHeight; ++y) {
        for (int x = 70; x < 70 + AmWidth; ++x)
            face.Pixels[y * face.Width + x] = AmPixel;
    }
    ExpectFace(face);
}

} // namespace

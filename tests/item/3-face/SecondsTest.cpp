// The seconds: drawn at the skin's OffsetX3 and OffsetY3 with ShowSeconds=1, in the skin's
// own s0.png … s9.png when it has all ten, and a repaint each second only while they show.
#include "FaceFixture.h"

#include "support/PngFile.h"

#include "platform/device.h"
#include "platform/wide.h"
#include "platform/window.h"

#include <gtest/gtest.h>

namespace {

constexpr int SecondsX = 20;
constexpr int SecondsY = 18;
constexpr int SmallHeight = 8;
int SmallWidth(int digit)
{
    return 3 + digit;
}
Pixel SmallPixel(int digit)
{
    return 0x00FF00 + digit * 0x10;
}

class SecondsTest : public FaceFixture {
protected:
    // The test skin's file with the seconds' place, or without it.
    void WriteSkinFile(bool withSeconds)
    {
        std::string text = "[Main]\r\nOffsetX1=" + std::to_string(OffsetX1) + "\r\nOffsetX2=" + std::to_string(OffsetX2)
            + "\r\nOffsetY=" + std::to_string(OffsetY) + "\r\n";
        if (withSeconds)
            text += "OffsetX3=" + std::to_string(SecondsX) + "\r\nOffsetY3=" + std::to_string(SecondsY) + "\r\n";
        WriteDeviceFile(std::u16string(InstallFolder) + u"Skins\\Test\\skin.txt", text);
    }

    void WriteSmallDigits(int count)
    {
        for (int digit = 0; digit < count; ++digit) {
            std::vector<std::uint32_t> pixels(SmallWidth(digit) * SmallHeight, 0xFF000000 | SmallPixel(digit));
            WriteDeviceFile(
                std::u16string(InstallFolder) + u"Skins\\Test\\s" + Utf8ToWide(std::to_string(digit)) + u".png",
                EncodePng(RgbaPicture(SmallWidth(digit), SmallHeight, pixels)));
        }
    }

    // Ticks once at 12:34 and the second, as the timer does.
    void TickAt(int second)
    {
        Device::PinClock(MakeTime(2010, 3, 5, 12, 34, second));
        SendMessageW(Item, WM_TIMER, 123, 0);
        Pump();
    }

    // The face of 12:34 without a date line: the background at (70, 2), the digits at row 12.
    ExpectedFace FaceOfTwelveThirtyFour() const { return Face(45, 70, 2, 12, TwelveThirtyFour); }

    static void FillSmall(ExpectedFace& face, int digit, int left, int top)
    {
        for (int y = top; y < top + SmallHeight && y < face.Height; ++y) {
            for (int x = left; x < left + SmallWidth(digit); ++x)
                face.Pixels[y * face.Width + x] = SmallPixel(digit);
        }
    }
};

TEST_F(SecondsTest, TheSecondsStandAtTheSkinsPlaceInItsDigitsOrItsOwnSmallerOnes)
{
    WriteFaceSettings({ "Template=", "ShowSeconds=1" });
    WriteSkinFile(true);
    Device::PinClock(MakeTime(2010, 3, 5, 12, 34, 56));
    Start();
    // The seconds come after the minutes, so they cover what they overlap.
    ExpectedFace withDigits = FaceOfTwelveThirtyFour();
    withDigits.Digit(5, 70 + SecondsX, 2 + SecondsY);
    withDigits.Digit(6, 70 + SecondsX + DigitWidth(5), 2 + SecondsY);
    ExpectFace(withDigits);

    // Nine small digits are no set: the seconds keep the skin's digits.
    WriteSmallDigits(9);
    Unload();
    Start();
    ExpectFace(withDigits);

    WriteSmallDigits(10);
    Unload();
    Start();
    TickAt(7);
    ExpectedFace withSmall = FaceOfTwelveThirtyFour();
    FillSmall(withSmall, 0, 70 + SecondsX, 2 + SecondsY);
    FillSmall(withSmall, 7, 70 + SecondsX + SmallWidth(0), 2 + SecondsY);
    ExpectFace(withSmall);
}

TEST_F(SecondsTest, WithoutTheSkinsPlaceOrTheSettingTheFaceIsTheOneWithoutSeconds)
{
    struct Case {
        const char* Setting;
        bool SkinPlace;
    };
    for (const Case& c : { Case { "ShowSeconds=1", false }, Case { "ShowSeconds=0", true },
             Case { "ShowSeconds=2", true }, Case { "Row=0", true } }) {
        SCOPED_TRACE(std::string(c.Setting) + (c.SkinPlace ? " with OffsetX3" : " without OffsetX3"));
        WriteFaceSettings({ "Template=", c.Setting });
        WriteSkinFile(c.SkinPlace);
        Device::PinClock(MakeTime(2010, 3, 5, 12, 34, 56));
        Start();
        ExpectFace(FaceOfTwelveThirtyFour());
        Unload();
    }
}

TEST_F(SecondsTest, TheFaceRepaintsEachSecondOnlyWhileTheSecondsShow)
{
    struct Case {
        const char* Setting;
        bool SkinPlace;
        int PaintsInThreeMinutes;
    };
    for (const Case& c : { Case { "ShowSeconds=1", true, 180 }, Case { "ShowSeconds=1", false, 3 },
             Case { "ShowSeconds=0", true, 3 } }) {
        SCOPED_TRACE(std::string(c.Setting) + (c.SkinPlace ? " with OffsetX3" : " without OffsetX3"));
        WriteFaceSettings({ "Template=dd mm, ww", c.Setting });
        WriteSkinFile(c.SkinPlace);
        Device::PinClock(MakeTime(2010, 3, 5, 12, 33, 59));
        Start();
        const int before = WatermarkRequests;
        for (int second = 0; second < 180; ++second) {
            // The timer may come twice within one second; only a new second repaints.
            for (int twice = 0; twice < 2; ++twice) {
                Device::PinClock(MakeTime(2010, 3, 5, 12, 34 + second / 60, second % 60));
                SendMessageW(Item, WM_TIMER, 123, 0);
                Pump();
            }
        }
        EXPECT_EQ(WatermarkRequests - before, c.PaintsInThreeMinutes);
        Unload();
    }
}

TEST_F(SecondsTest, ASkinWithoutOffsetX3ShowsNoSecondsAfterOneThatHadThem)
{
    WriteFaceSettings({ "Template=", "ShowSeconds=1" });
    WriteSkinFile(true);
    Device::PinClock(MakeTime(2010, 3, 5, 12, 34, 56));
    Start();
    WriteSkinFile(false);
    ASSERT_NE(Initialize(), nullptr);
    TickAt(57);
    ExpectFace(FaceOfTwelveThirtyFour());
}

} // namespace

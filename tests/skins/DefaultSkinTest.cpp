/*
 * Checks the two skin sets that the build makes by copying them into the test's device, loading
 * them with LoadSkin and measuring the result. SkinFixture supplies Settings and Images, and Load
 * fills both, so a test calls Load before it reads either, and a later Load writes over what an
 * earlier one left. Offsets are compared with the skin file's own text, and pixels are judged
 * through DrawnImage, which tells transparent from opaque by drawing on two GdiCanvas backgrounds.
 */
#include "1-today/ImagingContext.h"
#include "2-settings/ClockSettings.h"
#include "2-settings/Skin.h"
#include "platform/device.h"
#include "support/FileText.h"
#include "support/GdiCanvas.h"
#include "support/SkinFixture.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);

// The two sets the build makes, and where each is installed in the device.
struct BuiltSkin {
    const char* Folder;
    const char16_t* SkinPath;
    int Scale;
};
constexpr BuiltSkin Default { DEFAULT_SKIN_DIR, u"\\Temp\\Skins\\Default\\", 1 };
constexpr BuiltSkin HiRes { HIRES_SKIN_DIR, u"\\Program Files\\Ovalmere\\Skins\\DefaultHiRes", 2 };
constexpr BuiltSkin BuiltSkins[] = { Default, HiRes };

struct Size {
    UINT Width = 0;
    UINT Height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A key that the file lacks stays 0 here, while Load starts the settings at -1000, so a key
// missing from the file and passed over by LoadSkin doesn't compare as equal.
struct Offsets {
    LONG X1 = 0;
    LONG X2 = 0;
    LONG Y = 0;
};

Size SizeOf(IImage* image)
{
    ImageInfo info {};
    image->GetImageInfo(&info);
    return { info.Width, info.Height };
}

// The offsets as the skin file states them, read without the item's reader.
Offsets OffsetsStated(const std::string& skinFile)
{
    Offsets offsets;
    std::istringstream lines(skinFile);
    std::string line;
    while (std::getline(lines, line)) {
        // The lengths 9 and 8 take in the equals sign. getline leaves the carriage return on the
        // line and atol stops at it, so a line with OffsetX1=12 gives 12.
        if (line.starts_with("OffsetX1="))
            offsets.X1 = std::atol(line.c_str() + 9);
        else if (line.starts_with("OffsetX2="))
            offsets.X2 = std::atol(line.c_str() + 9);
        else if (line.starts_with("OffsetY="))
            offsets.Y = std::atol(line.c_str() + 8);
    }
    return offsets;
}

// An image drawn once over black and once over white: a pixel that stays black and white
// is transparent, one that comes out the same over both is opaque.
class DrawnImage {
public:
    explicit DrawnImage(IImage* image)
        : ImageSize(SizeOf(image))
        , OverBlack(static_cast<int>(ImageSize.Width), static_cast<int>(ImageSize.Height), Black)
        , OverWhite(static_cast<int>(ImageSize.Width), static_cast<int>(ImageSize.Height), White)
    {
        // The null source rectangle takes the whole image and the target has the image's own size,
        // so pixels map one to one and no scaling blends them.
        RECT all { 0, 0, static_cast<LONG>(ImageSize.Width), static_cast<LONG>(ImageSize.Height) };
        EXPECT_EQ(image->Draw(OverBlack.Context(), &all, nullptr), S_OK);
        EXPECT_EQ(image->Draw(OverWhite.Context(), &all, nullptr), S_OK);
    }

    // A half transparent pixel is neither Transparent nor Opaque: white at half strength gives
    // about (128, 128, 128) over black and (255, 255, 255) over white, so it isn't black on the
    // first canvas and the two results differ.
    bool Transparent(int x, int y) const { return OverBlack.Pixel(x, y) == Black && OverWhite.Pixel(x, y) == White; }
    bool Opaque(int x, int y) const { return OverBlack.Pixel(x, y) == OverWhite.Pixel(x, y); }
    COLORREF OnBlack(int x, int y) const { return OverBlack.Pixel(x, y); }

    bool TransparentCorners() const
    {
        int right = OverBlack.Width() - 1, bottom = OverBlack.Height() - 1;
        return Transparent(0, 0) && Transparent(right, 0) && Transparent(0, bottom) && Transparent(right, bottom);
    }

    bool OpaqueSomewhere() const
    {
        for (int y = 0; y < OverBlack.Height(); ++y)
            for (int x = 0; x < OverBlack.Width(); ++x)
                if (Opaque(x, y))
                    return true;
        return false;
    }

private:
    // Stays ahead of the canvases: members are made in the order of declaration, and both canvases
    // take their width and height from it.
    Size ImageSize;
    GdiCanvas OverBlack;
    GdiCanvas OverWhite;
};

class DefaultSkinTest : public SkinFixture {
protected:
    // Copies the built set into the device and loads it as the item does, over offsets
    // that no skin file of ours gives, so that each one read shows.
    void Load(const BuiltSkin& skin)
    {
        std::filesystem::path folder = Device::HostPath(skin.SkinPath);
        // The copy makes at most the last folder of the target path, so the parents have to exist
        // first.
        std::filesystem::create_directories(folder);
        std::filesystem::copy(skin.Folder, folder,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        Settings.SkinPath = skin.SkinPath;
        Settings.OffsetX1 = Settings.OffsetX2 = Settings.OffsetY = -1000;
        LoadSkin(Images);
        // A failed ASSERT leaves only Load, so the tests wrap the call in ASSERT_NO_FATAL_FAILURE
        // to stop as well, before they use a null image.
        ASSERT_NE(Images.BackImage, nullptr);
        for (int digit = 0; digit < 10; ++digit)
            ASSERT_NE(Images.DigitImages[digit], nullptr) << digit;
    }

    Size DigitSize() const { return SizeOf(Images.DigitImages[0]); }
};

TEST_F(DefaultSkinTest, LoadsIntoEverySlotWithTheOffsetsOfItsFile)
{
    for (const BuiltSkin& skin : BuiltSkins) {
        SCOPED_TRACE(skin.Folder);
        std::string skinFile = ReadWholeFile(std::filesystem::path(skin.Folder) / "skin.txt");
        // The file must end in a complete line and have a carriage return before each line feed.
        // The search goes on from at + 1, or it would find the same line feed again.
        ASSERT_TRUE(skinFile.ends_with("\r\n"));
        for (std::size_t at = skinFile.find('\n'); at != std::string::npos; at = skinFile.find('\n', at + 1))
            EXPECT_EQ(skinFile[at - 1], '\r') << "line end at " << at;
        EXPECT_NE(skinFile.find("[Main]\r\n"), std::string::npos);

        ASSERT_NO_FATAL_FAILURE(Load(skin));
        Offsets stated = OffsetsStated(skinFile);
        EXPECT_EQ(Settings.OffsetX1, stated.X1);
        EXPECT_EQ(Settings.OffsetX2, stated.X2);
        EXPECT_EQ(Settings.OffsetY, stated.Y);
    }
}

TEST_F(DefaultSkinTest, DigitsShareOneSizeAndAreCutOutOfTransparency)
{
    for (const BuiltSkin& skin : BuiltSkins) {
        SCOPED_TRACE(skin.Folder);
        ASSERT_NO_FATAL_FAILURE(Load(skin));
        for (int digit = 0; digit < 10; ++digit) {
            SCOPED_TRACE(digit);
            EXPECT_EQ(SizeOf(Images.DigitImages[digit]), DigitSize());
            DrawnImage drawn(Images.DigitImages[digit]);
            EXPECT_TRUE(drawn.TransparentCorners());
            EXPECT_TRUE(drawn.OpaqueSomewhere());
        }
    }
}

TEST_F(DefaultSkinTest, DigitsStandCentredOnTheBackgroundWithTheColonBetween)
{
    for (const BuiltSkin& skin : BuiltSkins) {
        SCOPED_TRACE(skin.Folder);
        ASSERT_NO_FATAL_FAILURE(Load(skin));
        Size back = SizeOf(Images.BackImage);
        auto digitWidth = static_cast<LONG>(DigitSize().Width);
        auto digitHeight = static_cast<LONG>(DigitSize().Height);
        auto backWidth = static_cast<LONG>(back.Width);
        auto backHeight = static_cast<LONG>(back.Height);

        // Hours and minutes each take two digits, side by side, on the panel.
        LONG hoursEnd = Settings.OffsetX1 + 2 * digitWidth;
        LONG minutesEnd = Settings.OffsetX2 + 2 * digitWidth;
        // Worked through: with a background 220 wide, digits 45 wide, OffsetX1 10 and OffsetX2
        // 120, the hours end at 100 and the minutes at 210, which leaves 10 on the right, as on
        // the left. The hours must end short of the minutes, since the colon needs a gap.
        EXPECT_GE(Settings.OffsetX1, 0);
        EXPECT_LT(hoursEnd, Settings.OffsetX2);
        EXPECT_LE(minutesEnd, backWidth);
        EXPECT_GE(Settings.OffsetY, 0);
        EXPECT_LE(Settings.OffsetY + digitHeight, backHeight);
        EXPECT_EQ(Settings.OffsetX1, backWidth - minutesEnd);

        // The separator is the background's: something bright between hours and minutes.
        DrawnImage drawn(Images.BackImage);
        // With equal margins this is also the middle of the background: (100 + 120) / 2 is 110,
        // half of 220.
        LONG gapMiddle = (hoursEnd + Settings.OffsetX2) / 2;
        // Only this one column is counted, drawn over black so that transparent parts stay dark.
        // It needs 4 bright rows at Scale 1 and 8 at Scale 2.
        int brightRows = 0;
        for (int y = 0; y < backHeight; ++y)
            brightRows += GetGValue(drawn.OnBlack(gapMiddle, y)) > 160 ? 1 : 0;
        EXPECT_GE(brightRows, 4 * skin.Scale);
        EXPECT_TRUE(drawn.TransparentCorners());
        EXPECT_FALSE(drawn.Transparent(backWidth / 2, backHeight / 2));
    }
}

TEST_F(DefaultSkinTest, FitsA240PixelScreenAndTheHiResSetIsTwiceAsLarge)
{
    ASSERT_NO_FATAL_FAILURE(Load(Default));
    Size back = SizeOf(Images.BackImage);
    Size digit = DigitSize();
    // Kept as plain numbers, because the second Load puts the HiRes values into the same Settings.
    Offsets offsets { Settings.OffsetX1, Settings.OffsetX2, Settings.OffsetY };
    EXPECT_GE(back.Width, 200u);
    EXPECT_LE(back.Width, 236u);
    EXPECT_GE(back.Height, 48u);
    EXPECT_LE(back.Height, 64u);

    ASSERT_NO_FATAL_FAILURE(Load(HiRes));
    EXPECT_EQ(SizeOf(Images.BackImage), (Size { 2 * back.Width, 2 * back.Height }));
    for (IImage* image : Images.DigitImages)
        EXPECT_EQ(SizeOf(image), (Size { 2 * digit.Width, 2 * digit.Height }));
    EXPECT_EQ(Settings.OffsetX1, 2 * offsets.X1);
    EXPECT_EQ(Settings.OffsetX2, 2 * offsets.X2);
    EXPECT_EQ(Settings.OffsetY, 2 * offsets.Y);
}

}

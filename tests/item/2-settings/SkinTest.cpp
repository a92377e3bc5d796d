/*
 * Checks how LoadSkin fills a set of images and the offsets in Settings from the folder named by
 * Settings.SkinPath, and how ReleaseImages empties the set. A test writes a skin folder, sets the
 * path, loads, and identifies the images by their widths. The two results behave differently on a
 * second load: the images are replaced as a whole, while an offset that the new skin.txt does not
 * give keeps its old value. The set owns one reference to each of its images, which the tests on
 * releasing measure with references of their own.
 */
#include "2-settings/Skin.h"
#include "1-today/ImagingContext.h"
#include "2-settings/ClockSettings.h"
#include "platform/gdi.h"
#include "support/PngFile.h"
#include "support/SkinFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Each image of a test skin has its own width, so a slot tells which file it came from.
constexpr std::uint32_t BackWidth = 40;
// Gives widths 5 to 14, clear of the background's 40 and of the 21 and 22 used for the twelve-hour
// marks.
constexpr std::uint32_t DigitWidth(int digit)
{
    return 5 + digit;
}

class SkinTest : public SkinFixture {
protected:
    // One plain colour and a height of 3 are enough, because the tests look at nothing but the
    // width.
    void WriteImage(const std::u16string& path, std::uint32_t width)
    {
        WriteDeviceFile(path, EncodePng(RgbaPicture(width, 3, std::vector<std::uint32_t>(width * 3, 0xFF204060))));
    }

    // With a null skinFile no skin.txt is written, but one that is already in the folder stays.
    // The twelve-hour marks are not part of this skin, so a test that wants them adds them.
    void WriteSkin(const std::u16string& folder, const char* skinFile)
    {
        WriteImage(folder + u"\\back.png", BackWidth);
        for (int digit = 0; digit < 10; ++digit)
            WriteImage(folder + u"\\" + static_cast<char16_t>(u'0' + digit) + u".png", DigitWidth(digit));
        if (skinFile)
            WriteDeviceFile(folder + u"\\skin.txt", skinFile);
    }

    // Dereferences the image, so callers first assert that the slot is not null.
    static std::uint32_t Width(IImage* image)
    {
        ImageInfo info {};
        image->GetImageInfo(&info);
        return info.Width;
    }

    // A failed ASSERT leaves just this helper: the calling test goes on after it.
    void ExpectFullSkin()
    {
        ASSERT_NE(Images.BackImage, nullptr);
        EXPECT_EQ(Width(Images.BackImage), BackWidth);
        for (int digit = 0; digit < 10; ++digit) {
            ASSERT_NE(Images.DigitImages[digit], nullptr) << digit;
            EXPECT_EQ(Width(Images.DigitImages[digit]), DigitWidth(digit)) << digit;
        }
    }

    void ExpectOffsets(LONG x1, LONG x2, LONG y)
    {
        EXPECT_EQ(Settings.OffsetX1, x1);
        EXPECT_EQ(Settings.OffsetX2, x2);
        EXPECT_EQ(Settings.OffsetY, y);
    }
};

TEST_F(SkinTest, LoadsTheDefaultSkinThroughItsDoubledBackslash)
{
    // The default path ends with a backslash, unlike the paths the other tests set, and the files
    // have to be found with either form.
    ASSERT_EQ(Settings.SkinPath, u"\\Temp\\Skins\\Default\\");
    WriteSkin(u"\\Temp\\Skins\\Default", "[Main]\r\nOffsetX1=4\r\nOffsetX2=-3\r\nOffsetY=12\r\n");
    LoadSkin(Images);
    ExpectFullSkin();
    ExpectOffsets(4, -3, 12);
}

TEST_F(SkinTest, AppliesOnlyTheOffsetsOfTheMainSection)
{
    Settings.SkinPath = u"\\Storage\\Skins\\Blue";
    // A value other than the default shows that OffsetY is left alone, and neither set to the 99
    // of the other section nor cleared.
    Settings.OffsetY = 7;
    WriteSkin(u"\\Storage\\Skins\\Blue", "[Main]\r\nOffsetX1=4\r\nOffsetX2=-3\r\n[Other]\r\nOffsetY=99\r\n");
    LoadSkin(Images);
    ExpectFullSkin();
    ExpectOffsets(4, -3, 7);

    // Replaces skin.txt only and leaves the images. It has no main section, so the offsets of the
    // first load have to survive.
    WriteDeviceFile(u"\\Storage\\Skins\\Blue\\skin.txt", "[Digits]\r\nOffsetX1=1\r\nOffsetX2=2\r\nOffsetY=3\r\n");
    LoadSkin(Images);
    ExpectOffsets(4, -3, 7);
}

TEST_F(SkinTest, FillsOnlyTheSlotsWhoseFilesLoad)
{
    Settings.SkinPath = u"\\Storage\\Skins\\Bare";
    Settings.OffsetX1 = 5;
    WriteImage(u"\\Storage\\Skins\\Bare\\back.png", BackWidth);
    LoadSkin(Images);
    ASSERT_NE(Images.BackImage, nullptr);
    for (IImage* digit : Images.DigitImages)
        EXPECT_EQ(digit, nullptr);
    // There is no skin.txt here, so the 5 set above stays and the other two keep their zeros.
    ExpectOffsets(5, 0, 0);

    // A damaged digit leaves just its own slot empty.
    Settings.SkinPath = u"\\Storage\\Skins\\Damaged";
    WriteSkin(u"\\Storage\\Skins\\Damaged", nullptr);
    // Starts with the PNG signature but has no image data after it, so the file exists and looks
    // like a PNG, yet cannot be decoded.
    WriteDeviceFile(u"\\Storage\\Skins\\Damaged\\7.png", "\x89PNG\r\n\x1a\n cut short");
    LoadSkin(Images);
    EXPECT_NE(Images.BackImage, nullptr);
    // Compares two truth values, so it fails both when slot 7 is filled and when another slot is
    // empty.
    for (int digit = 0; digit < 10; ++digit)
        EXPECT_EQ(Images.DigitImages[digit] == nullptr, digit == 7) << digit;
}

TEST_F(SkinTest, KeepsOffsetsThatTheNextSkinDoesNotGive)
{
    WriteSkin(u"\\Skins\\A", "[Main]\r\nOffsetX1=1\r\nOffsetY=10\r\n");
    WriteSkin(u"\\Skins\\B", "[Main]\r\nOffsetX1=2\r\n");
    Settings.SkinPath = u"\\Skins\\A";
    LoadSkin(Images);
    Settings.SkinPath = u"\\Skins\\B";
    LoadSkin(Images);
    // OffsetX1 goes from 1 to 2, while the 10 comes from skin A because skin B gives no OffsetY.
    // The missing folder below changes neither.
    ExpectOffsets(2, 0, 10);
    Settings.SkinPath = u"\\Skins\\Missing";
    LoadSkin(Images);
    ExpectOffsets(2, 0, 10);
}

TEST_F(SkinTest, LoadsTheTwelveHourMarksAndTheirOffsetsWhenTheSkinHasThem)
{
    Settings.SkinPath = u"\\Skins\\Marked";
    WriteSkin(u"\\Skins\\Marked", "[Main]\r\nOffsetXAmPm=70\r\nOffsetYAmPm=-2\r\n");
    // The two widths differ, so marks loaded into each other's slots would be noticed.
    WriteImage(u"\\Skins\\Marked\\am.png", 21);
    WriteImage(u"\\Skins\\Marked\\pm.png", 22);
    LoadSkin(Images);
    ExpectFullSkin();
    ASSERT_NE(Images.AmImage, nullptr);
    ASSERT_NE(Images.PmImage, nullptr);
    EXPECT_EQ(Width(Images.AmImage), 21u);
    EXPECT_EQ(Width(Images.PmImage), 22u);
    EXPECT_EQ(Settings.OffsetXAmPm, 70);
    EXPECT_EQ(Settings.OffsetYAmPm, -2);

    // A skin without them has no marks, and the offsets stay as the digits' do.
    Settings.SkinPath = u"\\Skins\\Plain";
    WriteSkin(u"\\Skins\\Plain", "[Main]\r\nOffsetX1=1\r\n");
    LoadSkin(Images);
    EXPECT_EQ(Images.AmImage, nullptr);
    EXPECT_EQ(Images.PmImage, nullptr);
    EXPECT_EQ(Settings.OffsetXAmPm, 70);
    EXPECT_EQ(Settings.OffsetYAmPm, -2);
}

TEST_F(SkinTest, ASecondLoadReleasesEachImageOfTheFirstOnce)
{
    WriteSkin(u"\\Skins\\A", nullptr);
    WriteSkin(u"\\Skins\\B", nullptr);
    Settings.SkinPath = u"\\Skins\\A";
    LoadSkin(Images);
    ExpectFullSkin();
    // Holding a reference of our own to each, the set's release leaves exactly ours.
    std::vector<IImage*> first { Images.BackImage };
    first.insert(first.end(), std::begin(Images.DigitImages), std::end(Images.DigitImages));
    // The set and the test now hold one reference each. If the next load released an image twice,
    // it would be destroyed while the test still points to it.
    for (IImage* image : first)
        image->AddRef();

    Settings.SkinPath = u"\\Skins\\B";
    LoadSkin(Images);
    ExpectFullSkin();
    for (IImage* image : first) {
        // The test's own reference keeps the old image alive, so a new image cannot have been
        // given its address and comparing pointers is reliable.
        EXPECT_EQ(std::count(std::begin(Images.DigitImages), std::end(Images.DigitImages), image), 0);
        // Release returns the number of references left. 0 means ours was the last one; a set that
        // forgot to release would leave 1.
        EXPECT_EQ(image->Release(), 0u);
    }
}

TEST_F(SkinTest, ReleasingEmptiesEverySlot)
{
    WriteSkin(u"\\Temp\\Skins\\Default", nullptr);
    LoadSkin(Images);
    ExpectFullSkin();
    IImage* back = Images.BackImage;
    // Keeps the image alive past ReleaseImages, so that the count can be read afterwards.
    back->AddRef();
    ReleaseImages(Images);
    EXPECT_EQ(Images.BackImage, nullptr);
    for (IImage* digit : Images.DigitImages)
        EXPECT_EQ(digit, nullptr);
    EXPECT_EQ(back->Release(), 0u);
    ReleaseImages(Images); // an empty set stays empty
}

// LeakSanitizer, at the end of the run, tells whether anything of these stayed behind.
TEST_F(SkinTest, LoadingDrawingAndReleasingManyTimesLeavesNothing)
{
    WriteSkin(u"\\Temp\\Skins\\Default", "[Main]\r\nOffsetY=1\r\n");
    HDC context = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(context, 64, 16);
    HGDIOBJ previous = SelectObject(context, bitmap);
    for (int round = 0; round < 50; ++round) {
        // From the second round on the set is still full here, so the load itself has to release
        // the images of the round before. ReleaseImages runs once, after the loop.
        LoadSkin(Images);
        RECT destination { 0, 0, 64, 16 };
        EXPECT_EQ(Images.BackImage->Draw(context, &destination, nullptr), S_OK);
        for (IImage* digit : Images.DigitImages)
            EXPECT_EQ(digit->Draw(context, &destination, nullptr), S_OK);
    }
    ReleaseImages(Images);
    // A bitmap must not be deleted while it is selected into a context, so the previous one goes
    // back first.
    SelectObject(context, previous);
    DeleteObject(bitmap);
    DeleteDC(context);
}

TEST_F(SkinTest, WithoutTheImagingServiceEverySlotStaysEmpty)
{
    Imaging.End();
    WriteSkin(u"\\Temp\\Skins\\Default", "[Main]\r\nOffsetX2=6\r\n");
    LoadSkin(Images);
    EXPECT_EQ(Images.BackImage, nullptr);
    for (IImage* digit : Images.DigitImages)
        EXPECT_EQ(digit, nullptr);
    // The offsets come from a text file, which is read even when no image can be decoded.
    ExpectOffsets(0, 6, 0);
    Imaging.Start();
}

} // namespace

TEST_F(SkinTest, ASkinFileWithAByteOrderMarkIsRead)
{
    Settings.SkinPath = u"\\Skins\\Marked";
    // The length is given because the text contains zero bytes: 2 for the mark, 16 for the header
    // line, 16 for "OffsetY=" and 4 for "-7" make 38. The 7 is written as \x37 because "\0"
    // followed by a 7 would be read as one octal escape. No line end follows, so the last line
    // also has to count without one.
    const std::string utf16 = std::string("\xFF\xFE[\0M\0a\0i\0n\0]\0\r\0\n\0O\0f\0f\0s\0e\0t\0Y\0=\0-\0\x37\0", 38);
    WriteSkin(u"\\Skins\\Marked", nullptr);
    WriteDeviceFile(u"\\Skins\\Marked\\skin.txt", utf16);
    LoadSkin(Images);
    ExpectOffsets(0, 0, -7);
    WriteDeviceFile(u"\\Skins\\Marked\\skin.txt", "\xEF\xBB\xBF[Main]\r\nOffsetX1=3\r\n");
    LoadSkin(Images);
    ExpectOffsets(3, 0, -7);
    // A file too large for any skin is not read at all.
    WriteDeviceFile(u"\\Skins\\Marked\\skin.txt", "[Main]\r\nOffsetX1=9\r\n");
    // Growing the file to 3 GiB keeps its first bytes, so OffsetX1=9 would be found if even the
    // start were read. The size is also more than a signed 32-bit integer can hold.
    std::filesystem::resize_file(Root / "Skins" / "Marked" / "skin.txt", 3u << 30);
    LoadSkin(Images);
    ExpectOffsets(3, 0, -7);
}

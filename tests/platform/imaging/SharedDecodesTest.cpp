/*
 * Checks that images made from equal bytes share one decoded picture, and that a changed file is
 * never answered with its old pixels. LiveDecodeCount shows the sharing from outside, while Drawn
 * turns an image into rows of letters so that the tests compare what is really painted. Each image
 * must still have its own reference count and lifetime, and the shared pixels must last until the
 * final one is released.
 */
#include "imaging/SharedDecodes.h"
#include "FactoryFixture.h"
#include "platform/imaging.h"
#include "support/GdiCanvas.h"
#include "support/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using Platform::LiveDecodeCount;

namespace {

constexpr COLORREF White = RGB(255, 255, 255);

// A 4 × 3 opaque picture of two colours: left half first, right half second.
std::string TwoColours(std::uint32_t left, std::uint32_t right, std::uint32_t width = 4)
{
    // Pixels are 0xAARRGGBB, and the halves split at width / 2: a width of 4 gives two columns of
    // each colour, a width of 6 gives three.
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            pixels.push_back(x < width / 2 ? left : right);
    return EncodePng(RgbaPicture(width, 3, pixels));
}

class SharedDecodesTest : public FactoryFixture {
protected:
    // The caller owns the image and must release it. A failed load is recorded without ending the
    // test, so callers check for null before they use the result.
    IImage* Load(const WCHAR* path)
    {
        IImage* image = nullptr;
        EXPECT_EQ(Factory->CreateImageFromFile(path, &image), S_OK);
        return image;
    }

    // What the image draws at its own size on white, row by row.
    static std::vector<std::string> Drawn(IImage* image)
    {
        ImageInfo info {};
        EXPECT_EQ(image->GetImageInfo(&info), S_OK);
        // The canvas has exactly the image's size, so nothing is scaled and each letter stands for
        // one pixel.
        GdiCanvas canvas(static_cast<int>(info.Width), static_cast<int>(info.Height));
        RECT destination { 0, 0, static_cast<LONG>(info.Width), static_cast<LONG>(info.Height) };
        EXPECT_EQ(image->Draw(canvas.Context(), &destination, nullptr), S_OK);
        return canvas.Picture(
            { { White, '.' }, { RGB(255, 0, 0), 'r' }, { RGB(0, 0, 255), 'b' }, { RGB(0, 255, 0), 'g' } });
    }

    // The host's path of a device file, for changes made behind the platform's back with
    // std::filesystem.
    fs::path Host(const std::string& name) const { return Root / name; }
};

TEST_F(SharedDecodesTest, ImagesOfTheSameBytesShareOneDecodeAndEachLivesOnItsOwn)
{
    const std::string png = TwoColours(0xFFFF0000, 0xFF0000FF);
    // The same bytes under two names, as each copy of an item installed twice has them.
    WriteDeviceFile(u"\\One\\back.png", png);
    WriteDeviceFile(u"\\Two\\back.png", png);
    // Decodes are counted against this baseline, so any that were already alive do not matter.
    const std::size_t before = LiveDecodeCount();
    IImage* first = Load(u"\\One\\back.png");
    IImage* again = Load(u"\\One\\back.png");
    IImage* copy = Load(u"\\Two\\back.png");
    ASSERT_TRUE(first && again && copy);
    // Three loads under two paths add a single decode, so the contents decide and not the name.
    EXPECT_EQ(LiveDecodeCount(), before + 1);
    const std::vector<std::string> expected { "rrbb", "rrbb", "rrbb" };
    EXPECT_EQ(Drawn(first), expected);
    EXPECT_EQ(Drawn(again), expected);
    EXPECT_EQ(Drawn(copy), expected);

    // Zero here, though two more images use the same pixels: the count belongs to the image and
    // not to the shared decode.
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(Drawn(again), expected) << "the other images keep the pixels";
    ImageInfo info {};
    EXPECT_EQ(copy->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 4u);
    EXPECT_EQ(again->Release(), 0u);
    EXPECT_EQ(Drawn(copy), expected);
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(LiveDecodeCount(), before) << "the pixels go with the last image";
}

TEST_F(SharedDecodesTest, AFileThatChangedIsDecodedAnewWhileAnImageOfItsOldBytesLives)
{
    struct Case {
        const char* What;
        std::string Now;
        bool Renamed;
        bool SameTime; // the modification time set back to the one before
    };
    const std::string redBlue = TwoColours(0xFFFF0000, 0xFF0000FF);
    // The first row is the hardest, as path, size and time all stay the same and only the bytes
    // tell the change. The rename rows put a different file under the old name, the last of them
    // with the old time as well.
    for (const Case& c : { Case { "written over, same size and time", TwoColours(0xFF00FF00, 0xFF0000FF), false, true },
             Case { "written over, another size", TwoColours(0xFF0000FF, 0xFF00FF00, 6), false, false },
             Case { "replaced by a rename", TwoColours(0xFF00FF00, 0xFF00FF00), true, false },
             Case { "replaced by a rename, same time", TwoColours(0xFF0000FF, 0xFFFF0000), true, true } }) {
        SCOPED_TRACE(c.What);
        WriteDeviceFile(u"\\skin\\back.png", redBlue);
        const fs::path file = Host("skin/back.png");
        const fs::file_time_type written = fs::last_write_time(file);
        IImage* before = Load(u"\\skin\\back.png");
        ASSERT_NE(before, nullptr);

        const fs::path target = c.Renamed ? Host("skin/back.png.new") : file;
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the time is set back; a later write would move the time again.
        std::ofstream(target, std::ios::binary | std::ios::trunc) << c.Now;
        if (c.SameTime)
            fs::last_write_time(target, written);
        if (c.Renamed)
            fs::rename(target, file);

        IImage* after = Load(u"\\skin\\back.png");
        ASSERT_NE(after, nullptr);
        IImage* expected = nullptr;
        // Decoded from memory with no path involved, this gives the reference for what the file
        // should now draw.
        ASSERT_EQ(Factory->CreateImageFromBuffer(
                      c.Now.data(), static_cast<UINT>(c.Now.size()), BufferDisposalFlagNone, &expected),
            S_OK);
        EXPECT_EQ(Drawn(after), Drawn(expected));
        // Guards against both sides being stale: the first row must go from "rrbb" to "ggbb", the
        // second to the wider "bbbggg".
        EXPECT_NE(Drawn(after), Drawn(before));
        EXPECT_EQ(Drawn(before), (std::vector<std::string> { "rrbb", "rrbb", "rrbb" }));
        // The old image is kept until here so that its decode is still alive, and could be wrongly
        // reused, when the file is loaded again.
        expected->Release();
        after->Release();
        before->Release();
    }
}

} // namespace

/*
 * Loads PNG pictures through the imaging factory, draws them on a GDI canvas and compares the
 * pixels. The fixture writes each encoded picture to a device file and loads it from there. A
 * patterned image serves the tests that check which source pixel lands where, while single-colour
 * images serve those for scaling and blending. Images are released before the base fixture leaves
 * COM.
 */
#include "FactoryFixture.h"
#include "platform/imaging.h"
#include "support/GdiCanvas.h"
#include "support/PngFile.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Blue = RGB(0, 0, 255);

// A 7 × 5 opaque picture whose every pixel differs, as straight 0xAARRGGBB.
std::uint32_t Pattern(int x, int y)
{
    // The largest values are 6 * 36 = 216, 4 * 50 = 200 and 6 * 4 * 9 = 216, so each channel fits
    // its byte. Red tells the column and green the row, which exposes any shift or swap. A larger
    // picture would overflow into the next channel.
    return 0xFF000000 | (x * 36) << 16 | (y * 50) << 8 | (x * y * 9);
}
// The same pixel as a COLORREF, whose bytes run the other way. Both formulas must change together.
COLORREF PatternColor(int x, int y)
{
    return RGB(x * 36, y * 50, x * y * 9);
}

class ImageDrawTest : public FactoryFixture {
protected:
    void SetUp() override
    {
        FactoryFixture::SetUp();
        std::vector<std::uint32_t> pixels;
        // Rows go on the outside, since the samples are stored row by row.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                pixels.push_back(Pattern(x, y));
        Image = Load(RgbaPicture(7, 5, pixels));
    }

    void TearDown() override
    {
        // Null if loading failed. The image goes before the base class releases the factory and
        // leaves COM.
        if (Image)
            Image->Release();
        FactoryFixture::TearDown();
    }

    // The caller owns the image and must release it. Each call overwrites the same file. A failed
    // load is only recorded and the test goes on, so the result may be null and callers check it
    // before use.
    IImage* Load(const PngSamples& picture)
    {
        WriteDeviceFile(u"\\picture.png", EncodePng(picture));
        IImage* image = nullptr;
        EXPECT_EQ(Factory->CreateImageFromFile(u"\\picture.png", &image), S_OK);
        return image;
    }

    IImage* Image = nullptr;
};

TEST_F(ImageDrawTest, AtItsOwnSizeTheImageIsAnExactCopy)
{
    GdiCanvas canvas(12, 9);
    // 7 wide and 5 high like the image, so no scaling takes place. Canvas pixel (3, 2) shows image
    // pixel (0, 0).
    RECT destination { 3, 2, 10, 7 };
    ASSERT_EQ(Image->Draw(canvas.Context(), &destination, nullptr), S_OK);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 12; ++x) {
            bool inside = x >= 3 && x < 10 && y >= 2 && y < 7;
            ASSERT_EQ(canvas.Pixel(x, y), inside ? PatternColor(x - 3, y - 2) : White) << x << "," << y;
        }
    }
}

TEST_F(ImageDrawTest, AScaledImageFillsExactlyItsDestination)
{
    // With all pixels equal, any way of scaling must give back the same colour: 0x0A, 0xC8 and
    // 0x1E are 10, 200 and 30.
    IImage* green = Load(RgbaPicture(3, 4, std::vector<std::uint32_t>(12, 0xFF0AC81E)));
    ASSERT_NE(green, nullptr);
    // One destination enlarges the image, one shrinks it to 2 × 1 and one covers the whole canvas.
    for (RECT destination : { RECT { 5, 7, 25, 19 }, RECT { 1, 1, 3, 2 }, RECT { 0, 0, 40, 30 } }) {
        GdiCanvas canvas(40, 30);
        ASSERT_EQ(green->Draw(canvas.Context(), &destination, nullptr), S_OK);
        RECT bounds = canvas.BoundsOfOtherThan(White);
        EXPECT_EQ(bounds.left, destination.left);
        EXPECT_EQ(bounds.top, destination.top);
        EXPECT_EQ(bounds.right, destination.right);
        EXPECT_EQ(bounds.bottom, destination.bottom);
        // The bounds alone would miss holes. The count has to equal the area, for example 20 * 12
        // = 240 for the first.
        EXPECT_EQ(canvas.CountOf(RGB(10, 200, 30)),
            (destination.right - destination.left) * (destination.bottom - destination.top));
    }
    green->Release();
}

TEST_F(ImageDrawTest, AHalfTransparentPngBlendsWithWhatIsUnder)
{
    // Straight red at alpha 128 and a fully transparent pixel, from every kind of alpha.
    PngSamples rgba = RgbaPicture(2, 1, { 0x80FF0000, 0x00FF0000 });
    PngSamples palette;
    palette.Width = 2;
    palette.Height = 1;
    palette.Color = PngColor::Palette;
    palette.Samples = { 0, 1 };
    // Both entries are the same red, so only the alpha table makes the two pixels differ.
    palette.Palette = { 0xFF0000, 0xFF0000 };
    palette.PaletteAlpha = { 128, 0 };
    for (const PngSamples& picture : { rgba, palette }) {
        IImage* image = Load(picture);
        ASSERT_NE(image, nullptr);
        GdiCanvas canvas(4, 1, Blue);
        RECT destination { 1, 0, 3, 1 };
        ASSERT_EQ(image->Draw(canvas.Context(), &destination, nullptr), S_OK);
        COLORREF blended = canvas.Pixel(1, 0);
        // Over blue, alpha 128 keeps 128 of the red and leaves 255 - 128 = 127 of the blue. The
        // tolerance of 1 allows for rounding.
        EXPECT_NEAR(GetRValue(blended), 128, 1);
        EXPECT_EQ(GetGValue(blended), 0);
        EXPECT_NEAR(GetBValue(blended), 127, 1);
        EXPECT_EQ(canvas.Pixel(2, 0), Blue) << "a transparent pixel leaves what is under it";
        EXPECT_EQ(canvas.Pixel(0, 0), Blue);
        image->Release();
    }
}

TEST_F(ImageDrawTest, DrawsAPartOfTheImage)
{
    GdiCanvas canvas(6, 6);
    // Source and destination are both 3 × 2, so the part is copied unscaled. Canvas pixel (1, 2)
    // shows image pixel (2, 1), hence x + 1 and y - 1 below.
    RECT source { 2, 1, 5, 3 };
    RECT destination { 1, 2, 4, 4 };
    ASSERT_EQ(Image->Draw(canvas.Context(), &destination, &source), S_OK);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
            ASSERT_EQ(canvas.Pixel(x, y), inside ? PatternColor(x + 1, y - 1) : White) << x << "," << y;
        }
    }
}

TEST_F(ImageDrawTest, RefusesWhatItCannotDraw)
{
    GdiCanvas canvas(8, 8);
    RECT destination { 0, 0, 8, 8 };
    EXPECT_EQ(Image->Draw(canvas.Context(), nullptr, nullptr), E_POINTER);
    // In turn: one column too wide, starting left of the image, one row too high, empty, and with
    // left and right reversed. A source is refused, not cut to fit.
    for (RECT source :
        { RECT { 0, 0, 8, 5 }, RECT { -1, 0, 3, 3 }, RECT { 0, 0, 7, 6 }, RECT { 3, 3, 3, 4 }, RECT { 4, 0, 2, 5 } })
        EXPECT_EQ(Image->Draw(canvas.Context(), &destination, &source), E_INVALIDARG);
    // A made-up value that no call returned as a context.
    EXPECT_EQ(Image->Draw(reinterpret_cast<HDC>(std::uintptr_t { 0x1234 }), &destination, nullptr), E_INVALIDARG);

    // Unlike a bad source, an empty or reversed destination is no error. The call succeeds and has
    // nothing to paint.
    for (RECT empty : { RECT { 4, 4, 4, 8 }, RECT { 4, 4, 8, 4 }, RECT { 6, 6, 2, 2 } })
        EXPECT_EQ(Image->Draw(canvas.Context(), &empty, nullptr), S_OK);
    EXPECT_EQ(canvas.CountOf(White), 64) << "nothing was drawn";
}

} // namespace

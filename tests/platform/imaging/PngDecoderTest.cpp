/*
 * Checks the PNG decoder against files that EncodePng builds from known samples. The decoded
 * pixels are compared with ExpectedPixels, which works them out from the same samples without the
 * decoder. The other tests damage, cut or relabel one small file and expect E_FAIL with the
 * caller's image untouched. The bound on the image size is tried from both sides, and where the
 * sanitizer runs, the memory used for a refusal is measured too.
 */
#include "imaging/PngDecoder.h"
#include "LargestAllocation.h"
#include "support/PngFile.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

// The platform's internals that these tests drive.
using namespace Platform;

namespace {

class MemorySource final : public PngSource {
public:
    explicit MemorySource(const std::string& bytes)
        : Bytes(bytes)
    {
    }

    // Gives out at most what is left, so a read across the end is short and later ones return 0.
    // This is how the decoder meets the end of a file that was cut.
    std::size_t Read(std::uint8_t* buffer, std::size_t count) override
    {
        std::size_t piece = std::min(count, Bytes.size() - Position);
        std::memcpy(buffer, Bytes.data() + Position, piece);
        Position += piece;
        return piece;
    }

private:
    // Only a reference, so the string must outlive the source. Decode keeps to this because both
    // end with its call.
    const std::string& Bytes;
    std::size_t Position = 0;
};

HRESULT Decode(const std::string& bytes, DecodedImage& image)
{
    MemorySource source(bytes);
    return DecodePng(source, image);
}

// Packs a pixel as 0xAARRGGBB with each colour multiplied by alpha / 255 and rounded to the
// nearest. With alpha 0x80, a colour of 0xFF gives 128 and one of 0x80 gives 64.25, so 64. The
// alpha itself is stored unchanged.
std::uint32_t Premultiplied(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    auto times = [a](std::uint32_t c) { return static_cast<std::uint32_t>(std::lround(c * a / 255.0)); };
    return a << 24 | times(r) << 16 | times(g) << 8 | times(b);
}

// What a picture's pixels are, worked out from its samples: each sample scaled to 8 bits
// and rounded, the palette looked up, tRNS applied, then premultiplied.
std::vector<std::uint32_t> ExpectedPixels(const PngSamples& picture)
{
    int channels = Channels(picture.Color);
    // A double, so that the scaling below divides without cutting off the fraction before lround
    // sees it. At 4 bits max is 15, and a sample of 6 becomes 6 * 255 / 15 = 102.
    double max = (1 << picture.BitDepth) - 1;
    auto to8 = [&](std::uint16_t sample) { return static_cast<std::uint32_t>(std::lround(sample * 255 / max)); };
    std::vector<std::uint32_t> pixels;
    // Steps one pixel at a time: the samples of a pixel lie side by side, as many as the colour
    // type has channels.
    for (std::size_t i = 0; i < picture.Samples.size(); i += channels) {
        const std::uint16_t* s = &picture.Samples[i];
        std::uint32_t r, g, b, a = 255;
        switch (picture.Color) {
        case PngColor::Palette: {
            std::uint32_t entry = picture.Palette[s[0]];
            r = entry >> 16 & 0xFF, g = entry >> 8 & 0xFF, b = entry & 0xFF;
            // PaletteAlpha may be shorter than the palette. Entries past its end keep the alpha of
            // 255 set above.
            if (s[0] < picture.PaletteAlpha.size())
                a = picture.PaletteAlpha[s[0]];
            break;
        }
        case PngColor::Grey:
        case PngColor::GreyAlpha:
            // The transparent colour is compared with the sample as stored, not as scaled. Two
            // 16-bit greys can both scale to 18 while only one of them is the transparent one.
            r = g = b = to8(s[0]);
            if (picture.Color == PngColor::GreyAlpha)
                a = to8(s[1]);
            else if (picture.TransparentColor && (*picture.TransparentColor)[0] == s[0])
                a = 0;
            break;
        default:
            // Rgb and Rgba both come here. An Rgb pixel turns transparent only if all three
            // samples match the transparent colour.
            r = to8(s[0]), g = to8(s[1]), b = to8(s[2]);
            if (picture.Color == PngColor::Rgba)
                a = to8(s[3]);
            else if (picture.TransparentColor
                && *picture.TransparentColor == std::array<std::uint16_t, 3> { s[0], s[1], s[2] })
                a = 0;
        }
        pixels.push_back(Premultiplied(a, r, g, b));
    }
    return pixels;
}

// Works out the height from the number of samples: 30 grey and alpha samples at a width of 5 are
// 30 / (5 * 2) = 3 rows. The count must be a multiple of a row's samples, as the division drops a
// remainder.
PngSamples Picture(PngColor color, int depth, std::uint32_t width, std::vector<std::uint16_t> samples)
{
    PngSamples picture;
    picture.Color = color;
    picture.BitDepth = depth;
    picture.Width = width;
    picture.Height = static_cast<std::uint32_t>(samples.size() / (width * Channels(color)));
    picture.Samples = std::move(samples);
    return picture;
}

// A pattern that uses every value a sample can take, in no simple order.
std::vector<std::uint16_t> Pattern(std::size_t count, int depth, unsigned seed)
{
    // The generator is seeded by the caller and its sequence is fixed by the standard, so a
    // failing picture comes out the same in the next run.
    std::mt19937 random(seed);
    std::vector<std::uint16_t> samples(count);
    for (auto& sample : samples)
        sample = static_cast<std::uint16_t>(random() & ((1u << depth) - 1));
    return samples;
}

// Makes a full palette of 2^depth entries, so that whatever index Pattern draws has a colour.
// alphaEntries may be anything from none to all of them.
PngSamples PalettePicture(int depth, std::uint32_t width, std::uint32_t height, std::size_t alphaEntries)
{
    std::size_t entries = std::size_t { 1 } << depth;
    PngSamples picture = Picture(PngColor::Palette, depth, width, Pattern(width * height, depth, depth));
    std::mt19937 random(99);
    for (std::size_t i = 0; i < entries; ++i)
        picture.Palette.push_back(random() & 0xFFFFFF);
    // Spreads the alphas: five entries get 0, 37, 74, 111 and 148, so the first is fully
    // transparent and the others partly.
    for (std::size_t i = 0; i < alphaEntries; ++i)
        picture.PaletteAlpha.push_back(static_cast<std::uint8_t>(i * 37));
    return picture;
}

struct DecodeCase {
    const char* Name;
    PngSamples Picture;
};

std::vector<DecodeCase> DecodeCases()
{
    std::vector<DecodeCase> cases;
    // Eleven pixels take 11, 22 and 44 bits at depths 1, 2 and 4. No such row fills its last byte,
    // so the decoder has to skip the padding before the next row.
    for (int depth : { 1, 2, 4, 8, 16 })
        cases.push_back({ "grey", Picture(PngColor::Grey, depth, 11, Pattern(33, depth, 1)) });
    for (int depth : { 8, 16 }) {
        cases.push_back({ "grey and alpha", Picture(PngColor::GreyAlpha, depth, 5, Pattern(30, depth, 2)) });
        cases.push_back({ "RGB", Picture(PngColor::Rgb, depth, 5, Pattern(45, depth, 3)) });
        cases.push_back({ "RGBA", Picture(PngColor::Rgba, depth, 5, Pattern(60, depth, 4)) });
    }
    // 16-bit samples round to the nearest 8-bit value: 0x80FF is 128.79…, so 129.
    cases.push_back({ "16-bit rounding", Picture(PngColor::Grey, 16, 4, { 0x80FF, 0x807F, 0x0080, 0xFF7F }) });
    for (int depth : { 1, 2, 4, 8 })
        cases.push_back({ "palette", PalettePicture(depth, 9, 4, 0) });
    cases.push_back({ "palette with tRNS for some entries", PalettePicture(4, 9, 4, 5) });
    cases.push_back({ "palette with tRNS for all entries", PalettePicture(2, 9, 4, 4) });

    // The second and fourth pixels equal the transparent grey of 6 and must come out as 0.
    PngSamples grey = Picture(PngColor::Grey, 4, 4, { 0, 6, 15, 6 });
    grey.TransparentColor = std::array<std::uint16_t, 3> { 6, 0, 0 };
    cases.push_back({ "grey with tRNS", grey });
    // 0x1234 and 0x1235 both scale to 18, so a decoder that compared after scaling would wrongly
    // make the second pixel transparent as well.
    PngSamples grey16 = Picture(PngColor::Grey, 16, 3, { 0x1234, 0x1235, 0xFFFF });
    grey16.TransparentColor = std::array<std::uint16_t, 3> { 0x1234, 0, 0 };
    cases.push_back({ "16-bit grey with tRNS", grey16 });
    // The middle pixel differs from the transparent colour in blue alone and has to stay opaque.
    PngSamples rgb = Picture(PngColor::Rgb, 8, 3, { 1, 2, 3, 1, 2, 4, 1, 2, 3 });
    rgb.TransparentColor = std::array<std::uint16_t, 3> { 1, 2, 3 };
    cases.push_back({ "RGB with tRNS", rgb });

    // Sizes that leave Adam7's passes partly empty.
    for (auto [width, height] : { std::pair { 13u, 11u }, { 1u, 1u }, { 3u, 9u } }) {
        PngSamples rgba = Picture(PngColor::Rgba, 8, width, Pattern(width * height * 4, 8, width));
        rgba.Interlaced = true;
        cases.push_back({ "interlaced RGBA", rgba });
    }
    // Joins interlacing with packed indices: 2-bit samples have to be unpacked in every pass, each
    // of which has rows of its own width.
    PngSamples palette = PalettePicture(2, 10, 7, 3);
    palette.Interlaced = true;
    cases.push_back({ "interlaced palette", palette });
    PngSamples grey1 = Picture(PngColor::Grey, 1, 17, Pattern(17 * 5, 1, 5));
    grey1.Interlaced = true;
    cases.push_back({ "interlaced 1-bit grey", grey1 });
    PngSamples rgba16 = Picture(PngColor::Rgba, 16, 6, Pattern(6 * 6 * 4, 16, 6));
    rgba16.Interlaced = true;
    cases.push_back({ "interlaced 16-bit RGBA", rgba16 });
    return cases;
}

TEST(PngDecoder, DecodesEveryColourTypeAndDepthToPremultipliedPixels)
{
    for (const auto& [name, picture] : DecodeCases()) {
        SCOPED_TRACE(testing::Message() << name << ", " << picture.BitDepth << " bits, " << picture.Width << "x"
                                        << picture.Height);
        std::string png = EncodePng(picture);
        // Stops here if there is no file, since the decode below would then fail for a reason that
        // isn't the decoder's.
        ASSERT_FALSE(png.empty());
        DecodedImage image;
        ASSERT_EQ(Decode(png, image), S_OK);
        EXPECT_EQ(image.Width, picture.Width);
        EXPECT_EQ(image.Height, picture.Height);
        std::vector<std::uint32_t> expected = ExpectedPixels(picture);
        EXPECT_EQ(image.Pixels, expected);
        // HasAlpha is expected to follow the pixels and not the colour type: it is true only if
        // some pixel's alpha is below 255.
        bool anyTransparent = std::any_of(expected.begin(), expected.end(), [](auto p) { return p >> 24 != 0xFF; });
        EXPECT_EQ(image.HasAlpha, anyTransparent);
    }
}

TEST(PngDecoder, PremultipliesEachChannelByAlpha)
{
    // The first pixel has alpha 0x80: red 0xFF becomes 0x80 and green 0x80 becomes 0x40. Alpha 0
    // clears the colour altogether, alpha 0xFF leaves it as it is, and alpha 1 turns 0xFF into 1.
    PngSamples picture = RgbaPicture(4, 1, { 0x80FF8000, 0x000A141E, 0xFF0A141E, 0x01FFFFFF });
    DecodedImage image;
    ASSERT_EQ(Decode(EncodePng(picture), image), S_OK);
    EXPECT_EQ(image.Pixels, (std::vector<std::uint32_t> { 0x80804000, 0x00000000, 0xFF0A141E, 0x01010101 }));
    EXPECT_TRUE(image.HasAlpha);
}

TEST(PngDecoder, ReadsTheResolution)
{
    PngSamples picture = RgbaPicture(1, 1, { 0xFF000000 });
    DecodedImage image;
    ASSERT_EQ(Decode(EncodePng(picture), image), S_OK);
    EXPECT_EQ(image.DpiX, 96);
    EXPECT_FALSE(image.HasAlpha);

    // PNG stores whole pixels per metre, and 7559 * 0.0254 is 191.9986, hence the tolerance in the
    // comparisons below.
    picture.PixelsPerMeter = 7559; // 192 dots per inch
    ASSERT_EQ(Decode(EncodePng(picture), image), S_OK);
    EXPECT_NEAR(image.DpiX, 192, 0.01);
    EXPECT_NEAR(image.DpiY, 192, 0.01);
}

std::string SmallPng()
{
    return EncodePng(Picture(PngColor::Rgba, 8, 7, Pattern(7 * 5 * 4, 8, 7)));
}

void ExpectRefused(const std::string& bytes)
{
    DecodedImage image;
    // A marker that would be lost if the decoder wrote the size before it knew that the whole file
    // was good.
    image.Width = 123;
    EXPECT_EQ(Decode(bytes, image), E_FAIL);
    EXPECT_EQ(image.Width, 123u) << "a failed decode leaves the image alone";
    EXPECT_TRUE(image.Pixels.empty());
}

TEST(PngDecoder, RefusesWhatIsNotAPng)
{
    std::mt19937 random(7);
    std::string noise(4096, 0);
    for (char& c : noise)
        c = static_cast<char>(random());
    // The first eight bytes are PNG's signature. Alone or with noise behind it, it gets past a
    // check of the signature, so the refusal has to come from the chunks.
    std::string signature = SmallPng().substr(0, 8);
    for (const std::string& bytes : { std::string(), std::string("GIF89a"), noise, signature, signature + noise })
        ExpectRefused(bytes);
}

TEST(PngDecoder, RefusesAFileCutShortAnywhere)
{
    std::string png = SmallPng();
    // Every length short of the whole file is tried, so the cuts also fall in the closing IEND
    // chunk, where all the pixels have already been read.
    for (std::size_t length = 0; length < png.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectRefused(png.substr(0, length));
    }
}

TEST(PngDecoder, RefusesDamagedChunks)
{
    std::string png = SmallPng();
    // Both positions are those of a chunk's type. The four bytes before a type hold the chunk's
    // length and the content starts four bytes after it, so header + 6 is the third byte of the
    // width and data - 1 the lowest byte of the length.
    std::size_t header = png.find("IHDR");
    std::size_t data = png.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    auto flipped = [&](std::size_t at) {
        std::string damaged = png;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        return damaged;
    };
    SCOPED_TRACE("CRC errors");
    ExpectRefused(flipped(header + 6)); // in the width
    ExpectRefused(flipped(data + 10)); // in the compressed pixels
    ExpectRefused(flipped(data - 1)); // in the length of the data

    SCOPED_TRACE("right CRCs, wrong content");
    ExpectRefused(ReplaceChunk(png, "IDAT", "not a compressed stream"));
    ExpectRefused(ReplaceChunk(png, "IDAT", ""));
    ExpectRefused(ReplaceChunk(png, "IHDR", "short"));
    // The header's content starts at 16, after the signature (8), the length (4) and the type (4),
    // and is 13 bytes long. Byte 8 of it, after width and height, is the bit depth, and PNG has no
    // depth of 7.
    std::string badDepth = png.substr(16, 13);
    badDepth[8] = 7;
    ExpectRefused(ReplaceChunk(png, "IHDR", badDepth));
}

TEST(PngDecoder, RefusesADeclaredSizePastTheBoundBeforeAllocatingIt)
{
    std::string png = SmallPng();
    struct Size {
        std::uint32_t Width, Height;
    };
    // The sizes go past the bound in one side or in the number of pixels: 4096 x 4097 is one row
    // more than 2^24. The last pair would trip a product taken in 32 bits, where 0x7FFFFFFF times
    // itself wraps to 1.
    for (auto [width, height] : { Size { 100000, 100000 }, Size { 16384, 16384 }, Size { MaxImageSide + 1, 1 },
             Size { 1, MaxImageSide + 1 }, Size { 4096, 4097 }, Size { 0x7FFFFFFF, 0x7FFFFFFF } }) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        LargestAllocation largest;
        ExpectRefused(WithDeclaredSize(png, width, height));
        // Without the sanitizer Bytes stays 0 and the comparison would prove nothing. With it,
        // everything allocated since largest was made counts, the small changed file included.
        if (LargestAllocation::Observable()) {
            EXPECT_LT(largest.Bytes(), 1u << 20);
        }
    }
}

TEST(PngDecoder, DecodesImagesUpToTheBound)
{
    std::uint32_t pixels = MaxImageSide;
    // The counterpart of the MaxImageSide + 1 case above: the longest allowed row must decode,
    // right up to its last pixel.
    PngSamples wide = RgbaPicture(pixels, 1, std::vector<std::uint32_t>(pixels, 0xFF336699));
    DecodedImage image;
    ASSERT_EQ(Decode(EncodePng(wide), image), S_OK);
    EXPECT_EQ(image.Width, MaxImageSide);
    EXPECT_EQ(image.Pixels.back(), 0xFF336699u);
}

} // namespace

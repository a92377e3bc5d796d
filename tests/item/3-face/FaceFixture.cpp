/*
 * Composes the expected face in memory and compares it with the painted screen pixel by pixel.
 * SetUp writes a skin of plain-coloured pictures; a test then writes its settings, calls Start and
 * passes ExpectFace a picture from Face. Drawing steps overwrite what is there, so the background
 * comes before the digits and a test adds frames last. The skin files and the expected picture are
 * built from the same constants of the class, so changing one of these changes both.
 */
#include "FaceFixture.h"

#include "platform/device.h"
#include "platform/window.h"
#include "support/PngFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Full alpha in the top byte, to be combined with a colour whose top byte is 0.
constexpr std::uint32_t Opaque = 0xFF000000;

// The right and bottom edges are outside, so an empty rectangle contains no pixel. ExpectFace
// relies on this when no text rectangle is given.
bool Inside(const RECT& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

std::string Hex(Pixel pixel)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", pixel);
    return text;
}

} // namespace

// Every pixel starts as the watermark, so whatever is not drawn over is expected to show it.
ExpectedFace::ExpectedFace(int width, int height)
    : Width(width)
    , Height(height)
    , Pixels(static_cast<std::size_t>(width * height), ItemFixture::WatermarkPixel)
{
}

void ExpectedFace::Background(int left, int top)
{
    for (int y = 0; y < FaceFixture::BackHeight; ++y) {
        for (int x = 0; x < FaceFixture::BackWidth; ++x) {
            // The same 10 × 10 corner that WriteTestSkin makes transparent; the watermark stays
            // visible there.
            bool transparent = x < 10 && y < 10;
            // Columns are clipped on both sides, as a wide background can start left of the item,
            // but rows only at the bottom: top must not be negative.
            if (!transparent && left + x >= 0 && left + x < Width && top + y < Height)
                Pixels[(top + y) * Width + left + x] = FaceFixture::BackPixel;
        }
    }
}

void ExpectedFace::Digit(int digit, int left, int top)
{
    for (int y = top; y < top + FaceFixture::DigitHeight && y < Height; ++y) {
        for (int x = std::max(left, 0); x < left + FaceFixture::DigitWidth(digit) && x < Width; ++x)
            Pixels[y * Width + x] = FaceFixture::DigitPixel(digit);
    }
}

void ExpectedFace::Frame(RECT rect, int penWidth, Pixel color)
{
    // The pen covers penWidth / 2 pixels before each edge line and the rest from it on.
    const int before = penWidth / 2;
    // The edge lines run through left, top, right - 1 and bottom - 1. With pen 1 the outer
    // rectangle is rect itself. With pen 2, { 80, 15, 160, 30 } gives { 79, 14, 160, 30 } and a
    // hole of { 81, 16, 158, 28 }: one pixel is added at the left and top, none at the right and
    // bottom.
    const RECT outer { rect.left - before, rect.top - before, rect.right - 1 - before + penWidth,
        rect.bottom - 1 - before + penWidth };
    const RECT hole { outer.left + penWidth, outer.top + penWidth, outer.right - penWidth, outer.bottom - penWidth };
    for (int y = std::max(0, int(outer.top)); y < std::min(Height, int(outer.bottom)); ++y) {
        for (int x = std::max(0, int(outer.left)); x < std::min(Width, int(outer.right)); ++x) {
            if (!Inside(hole, x, y))
                Pixels[y * Width + x] = color;
        }
    }
}

// The second digit of each pair starts where the first one ends: 4 + 11 = 15 and 52 + 13 = 65.
const std::vector<Digit> TwelveThirtyFour { { 1, 4 }, { 2, 15 }, { 3, 52 }, { 4, 65 } };

ExpectedFace FaceFixture::Face(
    int height, int backLeft, int backTop, int digitTop, const std::vector<Digit>& digits) const
{
    ExpectedFace face(ScreenWidth, height);
    face.Background(backLeft, backTop);
    for (Digit digit : digits)
        face.Digit(digit.Value, backLeft + digit.X, digitTop);
    return face;
}

void FaceFixture::SetUp()
{
    ItemFixture::SetUp();
    WriteTestSkin();
}

void FaceFixture::WriteTestSkin()
{
    std::vector<std::uint32_t> back(BackWidth * BackHeight, Opaque | BackPixel);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x)
            back[y * BackWidth + x] = 0x00FFFFFF;
    }
    std::map<std::string, std::string> files { { "back.png", EncodePng(RgbaPicture(BackWidth, BackHeight, back)) } };
    for (int digit = 0; digit < 10; ++digit) {
        // Each digit has its own width and colour, so a wrong digit or a shifted one shows up in
        // the comparison.
        std::vector<std::uint32_t> pixels(DigitWidth(digit) * DigitHeight, Opaque | DigitPixel(digit));
        files[std::to_string(digit) + ".png"] = EncodePng(RgbaPicture(DigitWidth(digit), DigitHeight, pixels));
    }
    WriteSkin(u"Test", files,
        { "OffsetX1=" + std::to_string(OffsetX1), "OffsetX2=" + std::to_string(OffsetX2),
            "OffsetY=" + std::to_string(OffsetY) });
}

void FaceFixture::WriteFaceSettings(const std::vector<std::string>& lines)
{
    // NOTE: the reader takes the first of two equal keys, so the test's lines come first.
    std::vector<std::string> all = lines;
    // Defaults for the keys a test leaves out. Template=dd gives a date line, so a test of the
    // bare face has to pass an empty Template; the colour is the one TextPixel expects.
    for (const char* line : { "Skin=Test", "Font=DejaVu Sans,14,B", "Color=FF0000", "SystemNames=0", "Template=dd",
             "TopOffset=2", "BottomOffset=3", "Row=0", "Column=0" })
        all.push_back(line);
    WriteSettings(all);
}

void FaceFixture::RemoveSkinFile(const char* name)
{
    // The name is widened byte by byte, so it has to be ASCII. SetUp writes the whole skin again
    // for the next test.
    std::filesystem::remove(
        Device::HostPath(std::u16string(InstallFolder) + u"Skins\\Test\\" + std::u16string(name, name + strlen(name))));
}

void FaceFixture::Start(bool tick)
{
    Load();
    // A failed ASSERT returns from Start only; the calling test goes on.
    ASSERT_NE(Initialize(), nullptr);
    if (tick) {
        // Sending the timer message directly spares the test from waiting for a real tick.
        SendMessageW(Item, WM_TIMER, 123, 0);
        Pump();
    }
}

void FaceFixture::ExpectFace(const ExpectedFace& face, RECT text)
{
    ASSERT_EQ(ReportedHeight(), face.Height);
    int wrong = 0, textPixels = 0, pureText = 0;
    std::string firstWrong;
    for (int y = 0; y < face.Height; ++y) {
        for (int x = 0; x < face.Width; ++x) {
            Pixel painted = ScreenPixel(x, y);
            Pixel expected = face.Pixels[y * face.Width + x];
            if (painted == expected)
                continue;
            // Glyph shapes and their smoothed edges are not predicted, so a differing pixel here
            // is counted instead of reported. Pixels equal to the background have already been
            // passed over.
            if (Inside(text, x, y)) {
                ++textPixels;
                pureText += painted == TextPixel;
                continue;
            }
            // Only the first wrong pixel is described, so a shifted face gives one message and not
            // thousands.
            if (wrong++ == 0)
                firstWrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(painted) + ", not "
                    + Hex(expected);
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels that differ, the first " << firstWrong;
    if (text.right > text.left) {
        EXPECT_GT(textPixels, 10) << "the date line is drawn in its rectangle";
        EXPECT_GT(pureText, 0) << "in its colour";
    }
    // A sample of every seventh column in the 20 rows below is enough to notice painting past the
    // item's bottom edge.
    for (int y = face.Height; y < face.Height + 20; ++y) {
        for (int x = 0; x < face.Width; x += 7)
            ASSERT_EQ(ScreenPixel(x, y), HostPixel) << "below the item at " << x << ", " << y;
    }
}

// Grey smoothing as desktop GDI draws it: 17 levels of coverage, each blended over the
// pixel below through a gamma ramp. The values expected were measured under Wine, whose
// GDI follows the desktop's.
#include "TextCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace {

// A channel's value at each level, 0 (nothing covered) to 16 (all of the pixel).
using LevelValues = std::array<int, 17>;

// White on black. The faintest level draws nothing, as level 0.
constexpr LevelValues WhiteOnBlack { 0, 0, 104, 124, 140, 154, 167, 178, 189, 199, 208, 217, 225, 233, 240, 248, 255 };

constexpr const char16_t* Glyphs = u"W@O&%8gQ";
constexpr int Width = 420;
constexpr int Height = 60;

HFONT SmoothFont(LONG height = -40, BYTE quality = ANTIALIASED_QUALITY)
{
    return MakeFont(u"Tahoma", height, FW_NORMAL, 0, quality);
}

std::vector<COLORREF> Draw(COLORREF text, COLORREF background, HFONT font = SmoothFont())
{
    TextCanvas canvas(Width, Height, font);
    canvas.Fill(background);
    SetTextColor(canvas.Context(), text);
    canvas.Draw(Glyphs, RECT { 4, 4, Width, Height }, DT_LEFT | DT_SINGLELINE);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x)
            pixels.push_back(canvas.Pixel(x, y));
    }
    return pixels;
}

// The level of each pixel of the text, read from it drawn white on black.
std::vector<int> LevelsOfText()
{
    std::vector<int> levels;
    for (COLORREF pixel : Draw(RGB(255, 255, 255), RGB(0, 0, 0))) {
        const int* found = std::find(WhiteOnBlack.begin() + 1, WhiteOnBlack.end(), GetRValue(pixel));
        levels.push_back(found == WhiteOnBlack.end() ? -1 : static_cast<int>(found - WhiteOnBlack.begin()));
    }
    return levels;
}

TEST(GreySmoothing, WhiteOnBlackTakesOnlyTheRampsValues)
{
    std::vector<int> levels = LevelsOfText();
    EXPECT_EQ(std::count(levels.begin(), levels.end(), -1), 0) << "a value outside the ramp";
    std::set<int> used(levels.begin(), levels.end());
    EXPECT_GE(used.size(), 15u) << "the text shows nearly every level";
}

TEST(GreySmoothing, EachLevelBlendsAsDesktopGdiBlendsIt)
{
    struct Case {
        const char* Name;
        COLORREF Text;
        COLORREF Background;
        LevelValues Red;
        LevelValues Green;
        LevelValues Blue;
    };
    constexpr LevelValues BlackOnWhite { 255, 255, 240, 233, 225, 217, 208, 199, 189, 178, 167, 154, 140, 124, 104, 77,
        0 };
    constexpr LevelValues GreyOnLight { 230, 230, 223, 221, 217, 214, 210, 207, 203, 198, 194, 189, 183, 176, 168, 158,
        128 };
    constexpr LevelValues LightOnGrey { 128, 128, 170, 178, 184, 190, 195, 199, 204, 208, 211, 215, 218, 222, 224, 227,
        230 };
    const Case cases[] = {
        { "black on white", RGB(0, 0, 0), RGB(255, 255, 255), BlackOnWhite, BlackOnWhite, BlackOnWhite },
        { "grey on light grey", RGB(128, 128, 128), RGB(230, 230, 230), GreyOnLight, GreyOnLight, GreyOnLight },
        { "light grey on grey", RGB(230, 230, 230), RGB(128, 128, 128), LightOnGrey, LightOnGrey, LightOnGrey },
        // Each channel on its own: red and green lighten, blue darkens.
        { "orange on blue", RGB(200, 100, 50), RGB(20, 40, 240),
            { 20, 20, 93, 108, 119, 128, 137, 146, 154, 161, 167, 173, 179, 184, 190, 195, 200 },
            { 40, 40, 64, 69, 73, 76, 79, 82, 85, 87, 89, 91, 93, 95, 97, 99, 100 },
            { 240, 240, 227, 223, 216, 211, 204, 197, 189, 182, 174, 164, 153, 141, 126, 106, 50 } },
    };
    std::vector<int> levels = LevelsOfText();
    for (const Case& c : cases) {
        std::vector<COLORREF> pixels = Draw(c.Text, c.Background);
        int wrong = 0;
        for (std::size_t i = 0; i < pixels.size() && wrong < 5; ++i) {
            int level = std::max(levels[i], 0);
            COLORREF expected = RGB(c.Red[level], c.Green[level], c.Blue[level]);
            if (pixels[i] == expected)
                continue;
            ++wrong;
            ADD_FAILURE() << c.Name << ": level " << level << " at " << i % Width << "," << i / Width << " gives "
                          << std::hex << pixels[i] << " for " << expected;
        }
    }
}

// With smoothing on, as the desktop has it by default, the default quality smooths as
// ANTIALIASED_QUALITY does wherever the face has no bitmaps to draw.
TEST(GreySmoothing, TheDefaultQualitySmoothsTheSameWhereTheFaceHasNoBitmaps)
{
    for (LONG height : { -17, -24, -40 }) {
        EXPECT_TRUE(Draw(RGB(0, 0, 0), RGB(255, 255, 255), SmoothFont(height, DEFAULT_QUALITY))
            == Draw(RGB(0, 0, 0), RGB(255, 255, 255), SmoothFont(height)))
            << height;
    }
}

// Grey glyphs are blended by the platform itself: they keep to the clip as any drawing.
TEST(GreySmoothing, SmoothTextKeepsToItsRectangleAndTheBitmap)
{
    constexpr COLORREF White = RGB(255, 255, 255);
    constexpr int Size = 120;
    // A word wider than each rectangle, centred in it; some stand partly off the bitmap.
    for (RECT rect : { RECT { 40, 10, 80, 60 }, RECT { -30, -20, 20, 30 }, RECT { 100, 70, 160, 130 } }) {
        TextCanvas clipped(Size, Size, SmoothFont());
        clipped.Draw(u"Unbreakable", rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        TextCanvas whole(Size, Size, SmoothFont());
        whole.Draw(u"Unbreakable", rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        int inkInside = 0;
        int inkOutside = 0;
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                (in ? inkInside : inkOutside) += whole.Pixel(x, y) != White;
                ASSERT_EQ(clipped.Pixel(x, y), in ? whole.Pixel(x, y) : White) << rect.left << ": " << x << "," << y;
            }
        }
        EXPECT_GT(inkInside, 50) << rect.left;
        EXPECT_GT(inkOutside, 50) << rect.left << ": the word overflows its rectangle";
    }
}

} // namespace

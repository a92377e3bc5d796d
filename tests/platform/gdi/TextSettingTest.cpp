// Where DrawTextW sets glyphs and breaks lines, as GDI does: whole-pixel advances without
// kerning, word breaks at an exact fit, a centred line's measure, a mnemonic's underline.
#include "TextCanvas.h"
#include "platform/wide.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF White = RGB(255, 255, 255);

TEST(TextSetting, AStringIsAsWideAsItsCharactersWithoutKerning)
{
    TextCanvas canvas(200, 40, MakeFont(u"DejaVu Sans", -12, FW_NORMAL, 0, DEFAULT_QUALITY));
    struct Case {
        const char16_t* Text;
        int Width;
    };
    for (Case c : { Case { u"A", 8 }, Case { u"V", 8 }, Case { u"AV", 16 }, Case { u"F", 7 }, Case { u"r", 5 },
             Case { u"Fr", 12 }, Case { u"three four", 60 }, Case { u"three four ", 64 }, Case { u"four five", 49 } }) {
        EXPECT_EQ(canvas.Extent(c.Text), c.Width) << WideToUtf8(c.Text);
        EXPECT_EQ(canvas.Measure(c.Text, RECT { 0, 0, 200, 40 }, DT_LEFT).right, c.Width) << WideToUtf8(c.Text);
    }
    // Nor ligatures: "fi" is an f and an i.
    EXPECT_EQ(canvas.Extent(u"fi"), canvas.Extent(u"f") + canvas.Extent(u"i"));

    canvas.Use(MakeFont(u"Tahoma", -12, FW_BOLD, 0, CLEARTYPE_QUALITY));
    EXPECT_EQ(canvas.Extent(u"Friday, 5 March 2010"), 131);
    canvas.Use(MakeFont(u"Tahoma", -12, FW_BOLD, 0, DEFAULT_QUALITY));
    EXPECT_EQ(canvas.Extent(u"Friday, 5 March 2010"), 131);
}

TEST(TextSetting, EachGlyphStandsAtTheAdvanceOfThoseBefore)
{
    TextCanvas canvas(60, 30, MakeFont(u"DejaVu Sans", -12, FW_NORMAL, 0, DEFAULT_QUALITY));
    canvas.Draw(u"AV", RECT { 0, 0, 60, 30 }, DT_LEFT);
    std::vector<std::string> together = canvas.Picture({ { White, '.' }, { RGB(0, 0, 0), '#' } });
    canvas.Fill(White);
    canvas.Draw(u"A", RECT { 0, 0, 60, 30 }, DT_LEFT);
    canvas.Draw(u"V", RECT { 8, 0, 60, 30 }, DT_LEFT);
    EXPECT_EQ(canvas.Picture({ { White, '.' }, { RGB(0, 0, 0), '#' } }), together);
}

// "three four" is 60 pixels wide and "three four " 64: "four" stays on the first line only
// when its blank fits too.
TEST(TextSetting, AWordEndsALineOnlyWhenTheBlankAfterItFitsToo)
{
    TextCanvas canvas(200, 60, MakeFont(u"DejaVu Sans", -12, FW_NORMAL, 0, DEFAULT_QUALITY));
    struct Case {
        int Width;
        int Lines;
        int Widest;
    };
    for (UINT alignment : { DT_LEFT, DT_CENTER }) {
        for (Case c :
            { Case { 59, 2, 49 }, Case { 60, 2, 49 }, Case { 63, 2, 49 }, Case { 64, 2, 60 }, Case { 100, 1, 85 } }) {
            RECT measured = canvas.Measure(u"three four five", RECT { 0, 0, c.Width, 60 }, DT_WORDBREAK | alignment);
            EXPECT_EQ(measured.bottom, c.Lines * 14) << c.Width << " " << alignment;
            EXPECT_EQ(measured.right, c.Widest) << c.Width << " " << alignment;
        }
    }
    // The last word has no blank after it to fit.
    EXPECT_EQ(canvas.Measure(u"three four", RECT { 0, 0, 60, 60 }, DT_WORDBREAK).bottom, 14);

    // At 60 the second line starts with "four", 49 wide, left-aligned.
    canvas.Draw(u"three four five", RECT { 0, 0, 60, 60 }, DT_WORDBREAK);
    RECT second { 60, 0, 0, 0 };
    for (int y = 14; y < 28; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (canvas.Pixel(x, y) != White) {
                second.left = std::min<LONG>(second.left, x);
                second.right = std::max<LONG>(second.right, x + 1);
            }
        }
    }
    EXPECT_LE(second.left, 1);
    EXPECT_GE(second.right, 46);
    EXPECT_LE(second.right, 49);
}

TEST(TextSetting, ACentredSingleLineIsMeasuredWhereItIsDrawn)
{
    // DejaVu Sans at 12 pixels has a 14-pixel line: centred in 40 it stands at 13 to 27.
    TextCanvas canvas(240, 40, MakeFont(u"DejaVu Sans", -12, FW_NORMAL, 0, DEFAULT_QUALITY));
    constexpr UINT Centred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    RECT rect { 0, 0, 240, 40 };
    EXPECT_EQ(DrawTextW(canvas.Context(), u"Friday", -1, &rect, Centred | DT_CALCRECT), 27);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, 27);
    EXPECT_EQ(canvas.Draw(u"Friday", RECT { 0, 0, 240, 40 }, Centred), 27);
    EXPECT_GE(canvas.BoundsOfOtherThan(White).top, 13);
    EXPECT_LE(canvas.BoundsOfOtherThan(White).bottom, 27);
}

// The underline ends a pixel before the next glyph's advance.
TEST(TextSetting, AMnemonicIsUnderlinedToAPixelBeforeTheNextCharacter)
{
    TextCanvas canvas(100, 30, MakeFont(u"Tahoma", -12, FW_BOLD));
    TEXTMETRICW metrics {};
    GetTextMetricsW(canvas.Context(), &metrics);
    int f = canvas.Extent(u"F");
    ASSERT_EQ(f, 7);
    for (const char16_t* text : { u"&File", u"x&File" }) {
        canvas.Fill(White);
        int from = text[0] == u'x' ? canvas.Extent(u"x") : 0;
        canvas.Draw(text, RECT { 0, 0, 100, 30 }, DT_LEFT);
        int left = 100, right = 0;
        for (int y = metrics.tmAscent + 1; y < metrics.tmHeight; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (canvas.Pixel(x, y) != White) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
            }
        }
        EXPECT_EQ(left, from) << WideToUtf8(text);
        EXPECT_EQ(right, from + 6) << WideToUtf8(text);
    }
}

} // namespace

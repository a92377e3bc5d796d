// Control characters in a text: a line break ends a line unless the text is DT_SINGLELINE;
// any other control character, and every one in a DT_SINGLELINE text, draws the glyph its
// font maps for it, here the face's missing-glyph box, at that glyph's advance. The
// measures expected are Wine's for the same font.
#include "TextCanvas.h"
#include "platform/wide.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr int LineHeight = 14;

// Bold Tahoma of 12 pixels, where A and B are 8 pixels wide and the box 12.
HFONT BoldTahoma(BYTE quality = ANTIALIASED_QUALITY)
{
    return MakeFont(u"Tahoma", -12, FW_BOLD, 0, quality);
}

// The text for a failure's message, its control characters as \xNN.
std::string Named(const char16_t* text)
{
    std::string named;
    for (const char16_t* c = text; *c; ++c) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(*c));
        named += *c < 0x20 ? escaped : WideToUtf8(std::u16string(1, *c));
    }
    return named;
}

TEST(ControlCharacters, MeasureAsTheGlyphTheFontMapsForThemUnlessTheyBreakTheLine)
{
    struct Case {
        const char16_t* Text;
        int Width; // measured, and as one DT_SINGLELINE line
        int LinesWidth; // as lines
        int Lines;
    };
    TextCanvas canvas(200, 60, BoldTahoma());
    for (const Case& c : {
             Case { u"AB", 16, 16, 1 },
             Case { u"A\rB", 28, 8, 2 },
             Case { u"A\nB", 28, 8, 2 },
             Case { u"A\r\nB", 40, 8, 2 },
             Case { u"A\n\rB", 40, 8, 2 },
             Case { u"A\tB", 28, 28, 1 },
             Case { u"A\x01"
                    u"B",
                 28, 28, 1 },
             Case { u"A\x1F"
                    u"B",
                 28, 28, 1 },
             Case { u"Friday,\r\n5 March", 117, 50, 2 },
         }) {
        EXPECT_EQ(canvas.Extent(c.Text), c.Width) << Named(c.Text);
        RECT single = canvas.Measure(c.Text, RECT { 10, 5, 190, 55 }, DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_EQ(single.right - single.left, c.Width) << Named(c.Text);
        EXPECT_EQ(single.bottom - single.top, LineHeight) << Named(c.Text);
        RECT lines = canvas.Measure(c.Text, RECT { 10, 5, 190, 55 }, DT_NOPREFIX);
        EXPECT_EQ(lines.right - lines.left, c.LinesWidth) << Named(c.Text);
        EXPECT_EQ(lines.bottom - lines.top, c.Lines * LineHeight) << Named(c.Text);
    }
}

std::vector<std::string> PictureOf(const char16_t* text, UINT format)
{
    TextCanvas canvas(30, 20, BoldTahoma(NONANTIALIASED_QUALITY));
    canvas.Draw(text, RECT { 2, 2, 30, 20 }, format | DT_NOPREFIX);
    return canvas.Picture({ { White, '.' } });
}

TEST(ControlCharacters, DrawTheFacesMissingGlyphBox)
{
    std::vector<std::string> box = PictureOf(u"\r", DT_SINGLELINE);
    TextCanvas canvas(30, 20, BoldTahoma(NONANTIALIASED_QUALITY));
    canvas.Draw(u"\r", RECT { 2, 2, 30, 20 }, DT_SINGLELINE);
    RECT ink = canvas.BoundsOfOtherThan(White);
    EXPECT_GE(ink.right - ink.left, 7);
    EXPECT_GE(ink.bottom - ink.top, 7);
    EXPECT_EQ(canvas.Pixel((ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2), White) << "a box is hollow";

    struct Case {
        const char16_t* Text;
        UINT Format;
    };
    for (const Case& c :
        { Case { u"\n", DT_SINGLELINE }, Case { u"\t", DT_SINGLELINE }, Case { u"\x01", DT_SINGLELINE },
            Case { u"\x1F", DT_SINGLELINE }, Case { u"\t", DT_LEFT }, Case { u"\x01", DT_WORDBREAK } }) {
        EXPECT_EQ(PictureOf(c.Text, c.Format), box) << Named(c.Text) << " format " << c.Format;
    }
    EXPECT_EQ(PictureOf(u"\r\n", DT_LEFT), PictureOf(u"", DT_LEFT)) << "a line break draws nothing";
}

TEST(ControlCharacters, AWrappedLineMayEndAfterATabOrARunOfThem)
{
    struct Case {
        const char16_t* Text;
        int Width;
        int Lines;
        int Widest;
    };
    TextCanvas canvas(200, 60, BoldTahoma());
    for (const Case& c : {
             // "AAAA\t" is 44 wide: a line ends after the tab where it fits, and a word
             // that fits no line is never broken.
             Case { u"AAAA\tBBBB", 40, 1, 76 },
             Case { u"AAAA\tBBBB", 44, 2, 44 },
             Case { u"AAAA\tBBBB", 76, 1, 76 },
             Case { u"AAAA\t\tBB", 48, 1, 72 },
             Case { u"AAAA\t\tBB", 56, 2, 56 },
             Case { u"AA\tBB\tCC\tDD", 28, 4, 28 },
             Case { u"AA\tBB\tCC\tDD", 56, 2, 56 },
             Case { u"\tAA\t\tBB CC\t", 28, 3, 56 },
             Case { u"\tAA\t\tBB CC\t", 40, 4, 40 },
             Case { u"AAAA\tBBBB CC", 44, 3, 44 },
             Case { u"AA BB\tCC", 30, 3, 28 },
         }) {
        RECT rect = canvas.Measure(c.Text, RECT { 0, 0, c.Width, 100 }, DT_WORDBREAK | DT_NOPREFIX);
        EXPECT_EQ(rect.bottom, c.Lines * LineHeight) << Named(c.Text) << " in " << c.Width;
        EXPECT_EQ(rect.right, c.Widest) << Named(c.Text) << " in " << c.Width;
    }
}

} // namespace

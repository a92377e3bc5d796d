/*
 * Draws or measures text with DrawTextW and checks the result against the font's own metrics and
 * the pixels left on the canvas. The fixture owns one canvas and the current font; gtest builds a
 * new fixture for each test, so nothing carries over between them. Use changes the font and resets
 * the text colour and background mode, Draw and Measure wrap DrawTextW, and InkBetween and
 * PictureOf read the canvas back. Ink stays on the canvas until it is filled again, so tests that
 * draw repeatedly clear it in between. Expectations are mostly relations, such as multiples of the
 * line height, rather than exact pictures.
 */
#include "TextCanvas.h"
#include "platform/wide.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Red = RGB(255, 0, 0);

// A white canvas with a font selected and red text on a transparent background.
class TextTest : public ::testing::Test {
protected:
    // MakeFont defaults to NONANTIALIASED_QUALITY, so unless a test asks for another quality,
    // pixels are either the text colour or the background and can be counted exactly.
    void SetUp() override { Use(MakeFont(u"DejaVu Sans", -16)); }
    // The context gets its first font back before the current one is deleted, since a font
    // shouldn't be deleted while selected.
    void TearDown() override
    {
        SelectObject(Canvas.Context(), Previous);
        DeleteObject(CurrentFont);
    }

    // Takes ownership of the font. The first call, from SetUp, stores the context's own font in
    // Previous; later calls delete the font of the call before, after the new one has taken its
    // place. Colour and mode are set again each time, so a test that wants others must set them
    // after its last Use.
    void Use(HFONT font)
    {
        HGDIOBJ replaced = SelectObject(Canvas.Context(), font);
        if (!Previous)
            Previous = replaced;
        else
            DeleteObject(CurrentFont);
        CurrentFont = font;
        SetTextColor(Canvas.Context(), Red);
        SetBkMode(Canvas.Context(), TRANSPARENT);
    }

    int LineHeight()
    {
        TEXTMETRICW metrics {};
        GetTextMetricsW(Canvas.Context(), &metrics);
        return metrics.tmHeight;
    }

    // The rectangle is a copy, so the caller's stays as it was. The answer is the distance from
    // the rectangle's top to the bottom of the text, which exceeds the text's height when the line
    // is centred or at the bottom.
    int Draw(const char16_t* text, RECT rect, UINT format)
    {
        return DrawTextW(Canvas.Context(), text, -1, &rect, format);
    }

    // DT_CALCRECT makes DrawTextW write the text's extent into the copy instead of drawing.
    RECT Measure(const char16_t* text, RECT rect, UINT format)
    {
        DrawTextW(Canvas.Context(), text, -1, &rect, format | DT_CALCRECT);
        return rect;
    }

    // The ink in rows [top, bottom): the bounds of the pixels that aren't white.
    RECT InkBetween(int top, int bottom)
    {
        // Just left and right are worked out; top and bottom stay 0. Rows without ink give left
        // 200 and right 0, so callers test left < right, or left against 200. Right is exclusive.
        RECT ink { Canvas.Width(), 0, 0, 0 };
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < Canvas.Width(); ++x) {
                if (Canvas.Pixel(x, y) != White) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.right = std::max<LONG>(ink.right, x + 1);
                }
            }
        }
        return ink;
    }

    // Clears the canvas first, so pictures of different texts can be compared, and leaves the text
    // there for further measuring. The legend has just white and red, which suits fonts without
    // anti-aliasing.
    std::vector<std::string> PictureOf(const char16_t* text)
    {
        Canvas.Fill(White);
        Draw(text, RECT { 0, 0, Canvas.Width(), Canvas.Height() }, DT_LEFT);
        return Canvas.Picture({ { White, '.' }, { Red, '#' } });
    }

    GdiCanvas Canvas { 200, 120 };
    HGDIOBJ Previous = nullptr;
    HFONT CurrentFont = nullptr;
};

TEST_F(TextTest, TextIsDrawnInTheTextColourInsideItsRectangleOnly)
{
    RECT rect { 20, 10, 180, 60 };
    EXPECT_GT(Draw(u"Hello, World", rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
    RECT ink = Canvas.BoundsOfOtherThan(White);
    EXPECT_GE(ink.left, rect.left);
    EXPECT_GE(ink.top, rect.top);
    EXPECT_LE(ink.right, rect.right);
    EXPECT_LE(ink.bottom, rect.bottom);
    int red = Canvas.CountOf(Red);
    EXPECT_GT(red, 50);
    EXPECT_EQ(red + Canvas.CountOf(White), 200 * 120) << "plain rendering has only ink and background";
}

TEST_F(TextTest, TextIsClippedToItsRectangleUnlessNoClip)
{
    RECT small { 30, 10, 60, 30 };
    Draw(u"A long line of text", small, DT_LEFT);
    RECT ink = Canvas.BoundsOfOtherThan(White);
    EXPECT_GE(ink.left, small.left);
    // Ink close to the right edge shows that the text was cut at the edge rather than left out
    // from some earlier word on.
    EXPECT_GT(ink.right, small.right - 5);
    EXPECT_LE(ink.right, small.right);
    EXPECT_LE(ink.bottom, small.bottom);

    Canvas.Fill(White);
    Draw(u"A long line of text", small, DT_LEFT | DT_NOCLIP);
    EXPECT_GT(Canvas.BoundsOfOtherThan(White).right, 100);
}

TEST_F(TextTest, AntiAliasedTextStaysInsideToo)
{
    for (BYTE quality : { DEFAULT_QUALITY, ANTIALIASED_QUALITY, CLEARTYPE_QUALITY }) {
        Use(MakeFont(u"DejaVu Sans", -16, FW_NORMAL, 0, quality));
        Canvas.Fill(White);
        RECT rect { 20, 10, 180, 60 };
        Draw(u"Soft edges", rect, DT_CENTER);
        RECT ink = Canvas.BoundsOfOtherThan(White);
        EXPECT_GE(ink.left, rect.left);
        EXPECT_LE(ink.right, rect.right);
        EXPECT_GT(Canvas.CountOf(Red), 10) << "fully covered pixels are exactly the text colour";
        // What is neither the text colour nor white must be a blend of the two.
        int between = 200 * 120 - Canvas.CountOf(Red) - Canvas.CountOf(White);
        EXPECT_GT(between, 10) << "edges are blended";
    }
}

TEST_F(TextTest, SubpixelTextHasColouredEdges)
{
    Use(MakeFont(u"DejaVu Sans", -16, FW_NORMAL, 0, CLEARTYPE_QUALITY));
    // Black must be set after Use, which sets red. Grey anti-aliasing of black on white keeps red
    // and blue equal, so a difference between them reveals subpixel rendering; red text would
    // differ at any blended edge.
    SetTextColor(Canvas.Context(), RGB(0, 0, 0));
    Draw(u"Subpixel", RECT { 0, 0, 200, 40 }, DT_LEFT);
    int coloured = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            COLORREF c = Canvas.Pixel(x, y);
            coloured += GetRValue(c) != GetBValue(c);
        }
    }
    EXPECT_GT(coloured, 10);
}

TEST_F(TextTest, EachLineIsCentred)
{
    RECT rect { 10, 10, 190, 110 };
    Draw(u"ii\nWWWWWW\nmid dle", rect, DT_CENTER);
    int height = LineHeight();
    int centre = (rect.left + rect.right) / 2;
    std::vector<int> widths;
    for (int line = 0; line < 3; ++line) {
        RECT ink = InkBetween(rect.top + line * height, rect.top + (line + 1) * height);
        // This must stop the test: a line without ink gives 200 and 0, whose middle is 100,
        // exactly the centre expected below.
        ASSERT_LT(ink.left, ink.right) << "line " << line;
        // The tolerance allows for the blank space glyphs have at their sides, which counts
        // towards the advance but isn't ink.
        EXPECT_NEAR((ink.left + ink.right) / 2.0, centre, 2.5) << "line " << line;
        widths.push_back(ink.right - ink.left);
    }
    EXPECT_LT(widths[0], widths[2]);
    EXPECT_LT(widths[2], widths[1]);
}

TEST_F(TextTest, LeftAndRightAlignToTheirEdge)
{
    RECT rect { 10, 0, 190, 40 };
    Draw(u"Left", rect, DT_LEFT);
    EXPECT_LE(InkBetween(0, 40).left, 12);
    Canvas.Fill(White);
    Draw(u"Right", rect, DT_RIGHT);
    EXPECT_GE(InkBetween(0, 40).right, 187);
    EXPECT_LE(InkBetween(0, 40).right, 190);
}

// A CR and an LF side by side, in either order, are one break, as Wine counts them.
TEST_F(TextTest, LinesBreakAtLineFeedsCarriageReturnsAndBoth)
{
    int height = LineHeight();
    // With a height of 0 the comparisons below would hold for whatever number of lines.
    ASSERT_GT(height, 10);
    struct Case {
        const char16_t* Text;
        int Lines;
    };
    for (const Case& c : {
             // Breaks are paired from the left: in "A\n\r\nB" the first two characters after A are
             // one break and the last LF is another, which makes three lines. A break at the very
             // end starts no further line, so "A\r\n\n" has two.
             Case { u"", 0 },
             Case { u"one", 1 },
             Case { u"one\n", 1 },
             Case { u"A\nB", 2 },
             Case { u"A\r\nB", 2 },
             Case { u"A\rB", 2 },
             Case { u"A\n\nB", 3 },
             Case { u"A\nB\r\nC\rD", 4 },
             Case { u"A\n\rB", 2 },
             Case { u"\n\rA", 2 },
             Case { u"A\r\rB", 3 },
             Case { u"A\n\r\nB", 3 },
             Case { u"A\r\n\rB", 3 },
             Case { u"A\r\n\n", 2 },
             Case { u"A\n\r\r", 2 },
         }) {
        RECT rect = Measure(c.Text, RECT { 5, 7, 195, 100 }, DT_CENTER);
        EXPECT_EQ(rect.bottom - rect.top, c.Lines * height) << WideToUtf8(c.Text);
        EXPECT_EQ(Draw(c.Text, RECT { 5, 7, 195, 100 }, DT_CENTER), c.Lines * height) << WideToUtf8(c.Text);
    }
    // DT_SINGLELINE doesn't break at CR or LF, so the height is that of one line.
    EXPECT_EQ(Measure(u"A\nB\r\nC", RECT { 0, 0, 100, 100 }, DT_SINGLELINE).bottom, height);

    Canvas.Fill(White);
    Draw(u"A\nB\r\nC\rD", RECT { 0, 0, 200, 120 }, DT_LEFT);
    for (int line = 0; line < 4; ++line)
        EXPECT_LT(InkBetween(line * height, (line + 1) * height).left, 200) << "ink in line " << line;
    EXPECT_EQ(InkBetween(4 * height, 120).left, 200) << "nothing below the fourth line";
}

TEST_F(TextTest, WordBreakWrapsAtBlanksToTheWidth)
{
    const char16_t* text = u"one two three four five six";
    int height = LineHeight();
    RECT narrow { 10, 10, 80, 110 };
    RECT wrapped = Measure(text, narrow, DT_WORDBREAK);
    EXPECT_GT(wrapped.bottom - wrapped.top, 2 * height);
    EXPECT_EQ((wrapped.bottom - wrapped.top) % height, 0);
    EXPECT_LE(wrapped.right, narrow.right);
    RECT single = Measure(text, narrow, DT_LEFT);
    EXPECT_EQ(single.bottom - single.top, height);
    // Without DT_WORDBREAK the text stays on one line and the measured right edge moves out past
    // the rectangle given.
    EXPECT_GT(single.right, narrow.right);

    int drawn = Draw(text, narrow, DT_WORDBREAK | DT_CENTER);
    EXPECT_EQ(drawn, wrapped.bottom - wrapped.top) << "CALCRECT gives the height of the lines drawn";
    int lines = drawn / height;
    for (int line = 0; line < lines; ++line) {
        RECT ink = InkBetween(narrow.top + line * height, narrow.top + (line + 1) * height);
        EXPECT_LT(ink.left, ink.right) << "line " << line;
        EXPECT_GE(ink.left, narrow.left);
        EXPECT_LE(ink.right, narrow.right);
    }
}

TEST_F(TextTest, AWordWiderThanTheRectangleIsNeverBroken)
{
    RECT narrow { 80, 10, 110, 100 };
    RECT measured = Measure(u"Unbreakable", narrow, DT_WORDBREAK | DT_CENTER);
    EXPECT_EQ(measured.bottom - measured.top, LineHeight());
    EXPECT_EQ(measured.left, narrow.left);
    EXPECT_GT(measured.right, narrow.right);

    // The blank is still a place to break, so each word gets its own line even though the first is
    // too wide.
    RECT twoWords = Measure(u"Unbreakable words", narrow, DT_WORDBREAK);
    EXPECT_EQ(twoWords.bottom - twoWords.top, 2 * LineHeight());

    Draw(u"Unbreakable", narrow, DT_WORDBREAK | DT_CENTER);
    RECT ink = Canvas.BoundsOfOtherThan(White);
    EXPECT_EQ(ink.left, narrow.left) << "centred, it overflows both sides and is clipped";
    EXPECT_EQ(ink.right, narrow.right);
}

TEST_F(TextTest, CalcRectKeepsLeftAndTopWhateverTheAlignment)
{
    SIZE extent {};
    // The length is in characters without the terminator: "Measured" has 8.
    ASSERT_TRUE(GetTextExtentPoint32W(Canvas.Context(), u"Measured", 8, &extent));
    EXPECT_EQ(extent.cy, LineHeight());
    for (UINT format :
        { DT_LEFT, DT_CENTER, DT_RIGHT, DT_CENTER | DT_VCENTER | DT_SINGLELINE, DT_BOTTOM | DT_SINGLELINE }) {
        RECT rect = Measure(u"Measured", RECT { 10, 20, 190, 110 }, format);
        EXPECT_EQ(rect.left, 10) << format;
        EXPECT_EQ(rect.top, 20) << format;
        // The width is added to the left edge given, even for DT_RIGHT, where the drawn text would
        // end at 190.
        EXPECT_EQ(rect.right, 10 + extent.cx) << format;
        // A centred line's bottom is where it is drawn (TextSetting tests it).
        if (!(format & DT_VCENTER)) {
            EXPECT_EQ(rect.bottom, 20 + LineHeight()) << format;
        }
    }
    EXPECT_EQ(Canvas.CountOf(White), 200 * 120) << "measuring draws nothing";
}

TEST_F(TextTest, VerticalCentringNeedsASingleLine)
{
    RECT rect { 0, 0, 200, 100 };
    int height = LineHeight();
    Draw(u"Centre", rect, DT_CENTER | DT_VCENTER);
    RECT ink = Canvas.BoundsOfOtherThan(White);
    EXPECT_LT(ink.bottom, height) << "without DT_SINGLELINE the line stays at the top";

    Canvas.Fill(White);
    int answer = Draw(u"Centre", rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int top = (100 - height) / 2;
    EXPECT_EQ(answer, top + height);
    ink = Canvas.BoundsOfOtherThan(White);
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + height);

    Canvas.Fill(White);
    EXPECT_EQ(Draw(u"Bottom", rect, DT_BOTTOM | DT_SINGLELINE), 100);
    EXPECT_GE(Canvas.BoundsOfOtherThan(White).top, 100 - height);
}

TEST_F(TextTest, AnAmpersandMarksAMnemonicUnlessNoPrefix)
{
    auto width = [&](const char16_t* text, UINT format) {
        RECT rect = Measure(text, RECT { 0, 0, 200, 100 }, format);
        return rect.right - rect.left;
    };
    EXPECT_EQ(width(u"&File", DT_LEFT), width(u"File", DT_LEFT));
    EXPECT_GT(width(u"&File", DT_NOPREFIX), width(u"File", DT_NOPREFIX));
    // A doubled ampersand stands for one that is drawn.
    EXPECT_EQ(width(u"A&&B", DT_LEFT), width(u"A&B", DT_NOPREFIX));

    TEXTMETRICW metrics {};
    GetTextMetricsW(Canvas.Context(), &metrics);
    Draw(u"&File", RECT { 0, 0, 200, 100 }, DT_LEFT);
    // "File" has no descenders, so ink in the rows below the baseline can be nothing but the
    // underline.
    RECT marked = InkBetween(metrics.tmAscent + 1, metrics.tmHeight);
    Canvas.Fill(White);
    Draw(u"File", RECT { 0, 0, 200, 100 }, DT_LEFT);
    RECT plain = InkBetween(metrics.tmAscent + 1, metrics.tmHeight);
    EXPECT_LT(marked.left, marked.right) << "the F is underlined";
    EXPECT_EQ(plain.left, 200) << "nothing of File reaches below the baseline";
}

TEST_F(TextTest, OpaqueModeFillsTheLineCell)
{
    // SetUp has already chosen TRANSPARENT through Use, so this has to come after it.
    SetBkMode(Canvas.Context(), OPAQUE);
    SetBkColor(Canvas.Context(), RGB(0, 0, 255));
    SIZE extent {};
    GetTextExtentPoint32W(Canvas.Context(), u"Boxed", 5, &extent);
    Draw(u"Boxed", RECT { 10, 10, 190, 110 }, DT_LEFT);
    // The bounds take in the blue background as well as the red glyphs, so they show the filled
    // cell: the text's extent from the rectangle's top left, not the whole rectangle.
    RECT painted = Canvas.BoundsOfOtherThan(White);
    EXPECT_EQ(painted.left, 10);
    EXPECT_EQ(painted.top, 10);
    EXPECT_EQ(painted.right, 10 + extent.cx);
    EXPECT_EQ(painted.bottom, 10 + extent.cy);
}

TEST_F(TextTest, CyrillicAndGreekDrawGlyphsNotBoxes)
{
    // No installed face has U+E000, so it draws the missing-glyph box.
    for (const char16_t* face : { u"DejaVu Sans", u"Tahoma" }) {
        Use(MakeFont(face, -24));
        auto box = PictureOf(u"\uE000");
        // Starting with the box, each letter is compared with it and with the letters before it,
        // so a missing glyph fails, and so do two letters drawn alike. The list starts anew for
        // each face.
        std::vector<std::vector<std::string>> seen { box };
        for (const char16_t* letter : { u"Ж", u"Д", u"я", u"Ω", u"λ" }) {
            auto picture = PictureOf(letter);
            for (const auto& other : seen)
                EXPECT_NE(picture, other) << WideToUtf8(face) << " " << WideToUtf8(letter);
            seen.push_back(picture);
        }
    }
}

TEST_F(TextTest, NegativeHeightsAreTheCharacterHeightAndPositiveOnesTheCell)
{
    for (const char16_t* face : { u"Tahoma", u"DejaVu Sans", u"Liberation Serif" }) {
        for (LONG size : { 9, 12, 20, 33 }) {
            // For size 12, a height of -12 gives a cell that is 12 without its internal leading,
            // so the cell may be taller; a height of 12 makes the cell itself 12.
            Use(MakeFont(face, -size));
            TEXTMETRICW metrics {};
            ASSERT_TRUE(GetTextMetricsW(Canvas.Context(), &metrics));
            EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, size) << WideToUtf8(face) << " " << size;
            EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
            Use(MakeFont(face, size));
            ASSERT_TRUE(GetTextMetricsW(Canvas.Context(), &metrics));
            EXPECT_EQ(metrics.tmHeight, size) << WideToUtf8(face) << " " << size;
        }
    }
    TEXTMETRICW system {};
    TEXTMETRICW zero {};
    // This bypasses Use, so CurrentFont still names the last font made in the loop. The next Use
    // deletes that one and not the font it replaces, which here is the stock font.
    SelectObject(Canvas.Context(), GetStockObject(SYSTEM_FONT));
    GetTextMetricsW(Canvas.Context(), &system);
    Use(MakeFont(u"Tahoma", 0));
    GetTextMetricsW(Canvas.Context(), &zero);
    EXPECT_EQ(zero.tmHeight, system.tmHeight) << "height 0 is the system font's";
    EXPECT_GT(zero.tmHeight, 0);
}

TEST_F(TextTest, BoldAndItalicAreMadeWhenTheFaceHasNone)
{
    // Counts and bounds are read from what PictureOf leaves on the canvas. Upright strokes make
    // both thickening and slanting easy to see.
    auto inkOf = [&](const char16_t* face, LONG weight, BYTE italic) {
        Use(MakeFont(face, -20, weight, italic));
        PictureOf(u"IIII");
        return std::pair { Canvas.CountOf(Red), Canvas.BoundsOfOtherThan(White) };
    };
    // This face comes in one style only.
    auto [regular, regularBounds] = inkOf(u"DejaVu Math TeX Gyre", FW_NORMAL, 0);
    auto [bold, boldBounds] = inkOf(u"DejaVu Math TeX Gyre", FW_BOLD, 0);
    // Thickened strokes add pixels and push the right edge of the last letter outwards.
    EXPECT_GT(bold, regular + 10);
    EXPECT_GT(boldBounds.right, regularBounds.right);
    // This one has a bold face and no italic one.
    auto [upright, uprightBounds] = inkOf(u"Tahoma", FW_NORMAL, 0);
    auto [italic, italicBounds] = inkOf(u"Tahoma", FW_NORMAL, 1);
    // Slanting moves ink sideways without adding much, so the count may differ by a fifth at most.
    EXPECT_NEAR(italic, upright, upright / 5);
    EXPECT_GT(italicBounds.right, uprightBounds.right) << "slanted to the right";
    EXPECT_EQ(italicBounds.bottom, uprightBounds.bottom) << "on the same baseline";
}

TEST_F(TextTest, BadArgumentsAreRefused)
{
    RECT rect { 0, 0, 10, 10 };
    EXPECT_EQ(DrawTextW(nullptr, u"x", -1, &rect, 0), 0);
    EXPECT_EQ(DrawTextW(Canvas.Context(), nullptr, -1, &rect, 0), 0);
    EXPECT_EQ(DrawTextW(Canvas.Context(), u"x", -1, nullptr, 0), 0);
    SIZE size {};
    // Here -1 is refused as a length, while DrawTextW takes it to mean text that ends at its
    // terminator.
    EXPECT_FALSE(GetTextExtentPoint32W(Canvas.Context(), u"x", -1, &size));
    EXPECT_FALSE(GetTextMetricsW(nullptr, nullptr));
    // A count of 0 is taken literally: no characters, so no height, although the text isn't empty.
    EXPECT_EQ(DrawTextW(Canvas.Context(), u"xyz", 0, &rect, DT_CALCRECT), 0);
}

} // namespace

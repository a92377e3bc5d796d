// Bold at every size, and what each quality draws: a face's bitmaps or its outlines,
// plain, grey or subpixel.
#include "TextCanvas.h"

#include <gtest/gtest.h>

namespace {

constexpr const char16_t* DateLine = u"Friday, 5 March 2010";

double InkOf(LONG height, LONG weight, BYTE quality)
{
    TextCanvas canvas(400, 80, MakeFont(u"Tahoma", height, weight, 0, quality));
    canvas.Draw(DateLine, RECT { 0, 0, 400, 80 }, DT_LEFT | DT_SINGLELINE);
    return canvas.Ink();
}

// The Tahoma Bold installed carries its bold in its bitmaps of 9 to 12 pixels only: its
// outlines and its larger bitmaps are the regular face's.
TEST(FontRendering, BoldHasClearlyMoreInkThanRegularAtEverySizeAndQuality)
{
    struct Case {
        LONG Height;
        BYTE Quality;
    };
    for (Case c : { Case { -12, DEFAULT_QUALITY }, Case { -16, DEFAULT_QUALITY }, Case { -24, DEFAULT_QUALITY },
             Case { -32, DEFAULT_QUALITY }, Case { -16, NONANTIALIASED_QUALITY }, Case { -12, CLEARTYPE_QUALITY },
             Case { -24, CLEARTYPE_QUALITY }, Case { -16, ANTIALIASED_QUALITY } }) {
        double regular = InkOf(c.Height, FW_NORMAL, c.Quality);
        double bold = InkOf(c.Height, FW_BOLD, c.Quality);
        EXPECT_GT(bold, regular * 1.2) << c.Height << " quality " << int(c.Quality) << ": " << bold << " against "
                                       << regular;
    }
}

struct Shades {
    int Ink = 0; // exactly the text colour
    int Between = 0; // blended with the background
    int Coloured = 0; // whose red and blue differ: a subpixel fringe
};

Shades ShadesOf(LONG weight, BYTE quality)
{
    TextCanvas canvas(200, 40, MakeFont(u"Tahoma", -12, weight, 0, quality));
    canvas.Draw(DateLine, RECT { 0, 0, 200, 40 }, DT_LEFT);
    Shades shades;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            COLORREF c = canvas.Pixel(x, y);
            shades.Ink += c == RGB(0, 0, 0);
            shades.Between += c != RGB(0, 0, 0) && c != RGB(255, 255, 255);
            shades.Coloured += GetRValue(c) != GetBValue(c);
        }
    }
    return shades;
}

TEST(FontRendering, DefaultAndPlainQualitiesDrawTheFacesBitmapsWhereItHasThem)
{
    // Tahoma has bitmaps at 12 pixels in both weights: one bit a pixel.
    for (LONG weight : { FW_NORMAL, FW_BOLD }) {
        for (BYTE quality : { DEFAULT_QUALITY, NONANTIALIASED_QUALITY }) {
            Shades shades = ShadesOf(weight, quality);
            EXPECT_GT(shades.Ink, 100) << weight << " quality " << int(quality);
            EXPECT_EQ(shades.Between, 0) << weight << " quality " << int(quality);
        }
    }
}

TEST(FontRendering, SmoothQualitiesDrawTheOutlinesNeverTheBitmaps)
{
    for (LONG weight : { FW_NORMAL, FW_BOLD }) {
        Shades grey = ShadesOf(weight, ANTIALIASED_QUALITY);
        EXPECT_GT(grey.Between, 100) << weight << ": smoothed edges";
        EXPECT_EQ(grey.Coloured, 0) << weight << ": grey smoothing has no colour";
        Shades subpixel = ShadesOf(weight, CLEARTYPE_QUALITY);
        EXPECT_GT(subpixel.Between, 100) << weight;
        EXPECT_GT(subpixel.Coloured, 50) << weight << ": colour fringes";
    }
}

std::vector<COLORREF> PixelsOf(const GdiCanvas& canvas)
{
    std::vector<COLORREF> pixels;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x)
            pixels.push_back(canvas.Pixel(x, y));
    }
    return pixels;
}

TEST(FontRendering, EachQualityMeasuresWithTheAdvancesItDrawsWith)
{
    for (BYTE quality : { DEFAULT_QUALITY, NONANTIALIASED_QUALITY, ANTIALIASED_QUALITY, CLEARTYPE_QUALITY }) {
        for (LONG height : { -12, -24 }) {
            TextCanvas canvas(400, 60, MakeFont(u"Tahoma", height, FW_BOLD, 0, quality));
            int whole = canvas.Extent(DateLine);
            // The text drawn right-aligned and cut in two, each half drawn at its measure,
            // gives the same picture.
            canvas.Draw(DateLine, RECT { 0, 0, 10 + whole, 60 }, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP);
            std::vector<COLORREF> once = PixelsOf(canvas);
            canvas.Fill(RGB(255, 255, 255));
            int first = canvas.Extent(u"Friday, 5 ");
            canvas.Draw(u"Friday, 5 ", RECT { 10, 0, 400, 60 }, DT_LEFT | DT_SINGLELINE);
            canvas.Draw(u"March 2010", RECT { 10 + first, 0, 400, 60 }, DT_LEFT | DT_SINGLELINE);
            EXPECT_TRUE(PixelsOf(canvas) == once) << height << " quality " << int(quality);
        }
    }
}

} // namespace

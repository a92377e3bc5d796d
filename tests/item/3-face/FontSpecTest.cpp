/*
 * Turns font texts of the form face,size,flags into fonts with CreateFontFromSpec and checks the
 * LOGFONTW that GDI reports for them. The tests read each font back through Describe, take the
 * stock system font as reference for fields the text leaves open, and look up scaled heights with
 * HeightFor. Heights depend on the screen of the running process, so one run checks one
 * resolution, and cases written for another are passed over. The last test selects the font into a
 * memory DC and measures a line with it.
 */
#include "3-face/FontSpec.h"
#include "1-today/ScreenScale.h"
#include "platform/wide.h"
#include "platform/window.h"
#include "support/ScreenDpiEnvironment.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace {

LOGFONTW SystemFont()
{
    LOGFONTW system {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    return system;
}

// Creates the font, copies its description out and deletes it, so callers own no handle. The
// expectations here don't stop the test: if creation fails, the caller goes on to compare what is
// left in the description.
LOGFONTW Describe(const WCHAR* spec)
{
    HFONT font = CreateFontFromSpec(spec);
    EXPECT_NE(font, nullptr) << WideToUtf8(spec);
    LOGFONTW description {};
    // 92 is the size of a whole LOGFONTW: five 4-byte LONGs, eight BYTEs and 32 two-byte
    // characters for the face name.
    EXPECT_EQ(GetObjectW(font, sizeof description, &description), 92);
    DeleteObject(font);
    return description;
}

// The height a size of 0 … 40 pixels at 96 dots per inch has on this process's screen:
// the size scaled and rounded half up, negated. Without a screen every size gives 0.
LONG HeightFor(LONG size)
{
    static const std::map<int, std::array<LONG, 41>> heights {
        { 96,
            { 0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, -16, -17, -18, -19, -20, -21, -22,
                -23, -24, -25, -26, -27, -28, -29, -30, -31, -32, -33, -34, -35, -36, -37, -38, -39, -40 } },
        { 128,
            { 0, -1, -3, -4, -5, -7, -8, -9, -11, -12, -13, -15, -16, -17, -19, -20, -21, -23, -24, -25, -27, -28, -29,
                -31, -32, -33, -35, -36, -37, -39, -40, -41, -43, -44, -45, -47, -48, -49, -51, -52, -53 } },
        { 131,
            { 0, -1, -3, -4, -5, -7, -8, -10, -11, -12, -14, -15, -16, -18, -19, -20, -22, -23, -25, -26, -27, -29, -30,
                -31, -33, -34, -35, -37, -38, -40, -41, -42, -44, -45, -46, -48, -49, -50, -52, -53, -55 } },
        { 192,
            { 0, -2, -4, -6, -8, -10, -12, -14, -16, -18, -20, -22, -24, -26, -28, -30, -32, -34, -36, -38, -40, -42,
                -44, -46, -48, -50, -52, -54, -56, -58, -60, -62, -64, -66, -68, -70, -72, -74, -76, -78, -80 } },
        { 0, {} },
    };
    // Both lookups throw outside the table, so a resolution without a row or a size above 40 fails
    // the test instead of yielding a made-up height.
    return heights.at(TestDpi()).at(static_cast<std::size_t>(size));
}

TEST(FontSpec, EachFieldOfTheTextAt96Dpi)
{
    if (TestDpi() != 96)
        GTEST_SKIP() << "the table holds at 96 dots per inch";
    LOGFONTW system = SystemFont();
    // nullopt: the system font's value.
    struct Case {
        const char16_t* Spec;
        const char16_t* Face;
        std::optional<LONG> Height, Weight;
        std::optional<BYTE> Italic, Quality;
    };
    const auto System = std::nullopt;
    for (const Case& c : {
             // A second comma matters even with nothing after it: "Arial,10" keeps the system
             // font's weight and quality, while "Arial,10," sets them to 400 and 0. Flags count in
             // upper case only, so "bi" changes nothing, and repeats or a comma between flags do
             // no harm. An empty size gives 0, "-8" gives a positive 8, and "12pt" is read as 12.
             Case { u"Tahoma,12,BC", u"Tahoma", -12, 700, System, 5 },
             Case { u"Arial", u"Arial", System, System, System, System },
             Case { u"Arial,10", u"Arial", -10, System, System, System },
             Case { u"Arial,10,", u"Arial", -10, 400, System, 0 },
             Case { u"Arial,,I", u"Arial", 0, 400, 1, 0 },
             Case { u"Arial,10,bi", u"Arial", -10, 400, System, 0 },
             Case { u"Arial,10,B,I", u"Arial", -10, 700, 1, 0 },
             Case { u",12", u"", -12, System, System, System },
             Case { u"Tahoma,-8", u"Tahoma", 8, System, System, System },
             Case { u"Tahoma,12pt", u"Tahoma", -12, System, System, System },
             Case { u"", u"", System, System, System, System },
             Case { u"Tahoma, 12 ,CCBB", u"Tahoma", -12, 700, System, 5 },
         }) {
        SCOPED_TRACE(WideToUtf8(c.Spec));
        LOGFONTW got = Describe(c.Spec);
        EXPECT_EQ(std::u16string(got.lfFaceName), c.Face);
        // An optional that holds 0 still counts as given: "Arial,,I" must have height 0, not the
        // system font's, and its width must be 0 too.
        EXPECT_EQ(got.lfHeight, c.Height.value_or(system.lfHeight));
        EXPECT_EQ(got.lfWeight, c.Weight.value_or(system.lfWeight));
        EXPECT_EQ(got.lfItalic, c.Italic.value_or(system.lfItalic));
        EXPECT_EQ(got.lfQuality, c.Quality.value_or(system.lfQuality));
        // The system font's width goes with its height; everything else is the system font's.
        EXPECT_EQ(got.lfWidth, c.Height ? 0 : system.lfWidth);
        EXPECT_EQ(got.lfEscapement, system.lfEscapement);
        EXPECT_EQ(got.lfOrientation, system.lfOrientation);
        EXPECT_EQ(got.lfUnderline, system.lfUnderline);
        EXPECT_EQ(got.lfStrikeOut, system.lfStrikeOut);
        EXPECT_EQ(got.lfCharSet, system.lfCharSet);
        EXPECT_EQ(got.lfOutPrecision, system.lfOutPrecision);
        EXPECT_EQ(got.lfClipPrecision, system.lfClipPrecision);
        EXPECT_EQ(got.lfPitchAndFamily, system.lfPitchAndFamily);
    }
}

TEST(FontSpec, TheSizeIsScaledToTheScreenRoundingHalfUp)
{
    EXPECT_EQ(Describe(u"Tahoma,12,BC").lfHeight, HeightFor(12));
    for (LONG size = 0; size <= 40; ++size) {
        std::u16string spec = u"Arial," + Utf8ToWide(std::to_string(size));
        EXPECT_EQ(Describe(spec.c_str()).lfHeight, HeightFor(size)) << size;
    }
    struct Example {
        int Dpi;
        const char16_t* Spec;
        LONG Height;
    };
    // Heights worked out apart from the table: 12 × 131 / 96 = 16.375 gives -16, and 10 × 131 / 96
    // = 13.65 gives -14. Only the rows for the current resolution are compared.
    for (const Example& e : {
             Example { 96, u"Tahoma,12", -12 },
             Example { 128, u"Tahoma,12", -16 },
             Example { 131, u"Tahoma,12", -16 },
             Example { 192, u"Tahoma,12", -24 },
             Example { 131, u"Tahoma,10", -14 },
             Example { 0, u"Tahoma,12", 0 },
         }) {
        if (e.Dpi == TestDpi()) {
            EXPECT_EQ(Describe(e.Spec).lfHeight, e.Height) << WideToUtf8(e.Spec);
        }
    }
}

TEST(FontSpec, ALongFaceNameKeepsItsFirst31CharactersAndItsSizeAndFlags)
{
    // The name has 40 characters, but lfFaceName has room for 31 and the terminating null. The
    // size and flags must still be found after the full name.
    LOGFONTW got = Describe(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn,10,BI");
    EXPECT_EQ(std::u16string(got.lfFaceName), u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    EXPECT_EQ(got.lfHeight, HeightFor(10));
    EXPECT_EQ(got.lfWeight, FW_BOLD);
    EXPECT_EQ(got.lfItalic, 1);

    got = Describe(u"Exactly31CharactersLongFaceName,9");
    EXPECT_EQ(std::u16string(got.lfFaceName), u"Exactly31CharactersLongFaceName");
    EXPECT_EQ(got.lfHeight, HeightFor(9));
}

TEST(FontSpec, TextPastTheSettingsLimitIsCutAt259Characters)
{
    std::u16string spec = u"Tahoma,12,";
    spec.append(250, u'x');
    spec += u"I"; // character 261: not read
    spec.append(200, u'B');
    LOGFONTW got = Describe(spec.c_str());
    EXPECT_EQ(got.lfWeight, FW_NORMAL);
    EXPECT_EQ(got.lfItalic, SystemFont().lfItalic);
    EXPECT_EQ(got.lfHeight, HeightFor(12));
}

TEST(FontSpec, TheDefaultFontsLineIsAsTallAsItsCellAtEveryScreen)
{
    if (TestDpi() == 0)
        GTEST_SKIP() << "without a screen the font has the mapper's default height";
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HFONT font = CreateFontFromSpec(u"Tahoma,12,BC");
    HGDIOBJ previous = SelectObject(dc, font);
    RECT rect { 0, 0, 0, 0 };
    int height = DrawTextW(dc, u"2", -1, &rect, DT_CALCRECT);
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    EXPECT_EQ(height, metrics.tmHeight);
    EXPECT_EQ(rect.bottom, height);
    // A negative lfHeight asks for the character height, which is the cell height less the
    // internal leading.
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, -HeightFor(12));
    // Twice the dots per inch give about twice the line.
    LOGFONTW at96 {};
    GetObjectW(font, sizeof at96, &at96);
    // Only the height changes, so both measurements use the same face, weight and quality.
    at96.lfHeight = -12;
    HFONT font96 = CreateFontIndirectW(&at96);
    SelectObject(dc, font96);
    RECT rect96 { 0, 0, 0, 0 };
    int height96 = DrawTextW(dc, u"2", -1, &rect96, DT_CALCRECT);
    // Heights are whole pixels, rounded separately at each resolution, hence the tolerance of one.
    EXPECT_NEAR(height, height96 * TestDpi() / 96.0, 1.0);
    // A font must not be deleted while it is selected into a DC, so the earlier one goes back
    // first.
    SelectObject(dc, previous);
    DeleteObject(font96);
    DeleteObject(font);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

} // namespace

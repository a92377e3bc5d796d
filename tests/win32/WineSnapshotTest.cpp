// The clock built for Win32 and drawn by Wine's GDI (scripts/wine-snapshot) against the
// same device drawn by ours (`today snapshot`): every pixel outside the date line equal,
// and inside it only the differences whose cause is known, within their measured bound.
#include "HostFixture.h"

#include <algorithm>
#include <iostream>
#include <optional>

namespace {

struct Screen {
    int Width;
    int Height;
    int Dpi;
};

constexpr Screen Small { 240, 320, 96 };
constexpr Screen HiRes { 480, 640, 192 };

struct Row {
    const char* Name;
    Screen Shown;
    std::map<std::string, std::string> Settings; // keys of the installed Ovalmere.txt
    const char* Time;
    std::vector<std::string> Input; // --tap and --press
    // Pixels inside the date line that may differ, and why they do.
    int DateLineBound;
    const char* Cause;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.Name;
}

struct Box {
    int Left = 0;
    int Top = 0;
    int Right = 0; // exclusive
    int Bottom = 0;

    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

// Wine places a glyph up to this many pixels away from where ours stands.
constexpr int GlyphSlack = 4;

// Where the date line's glyphs are drawn, from two of our own pictures that differ only in
// its colour; empty when the two are the same.
std::optional<Box> DateLineOf(const PngPicture& white, const PngPicture& black)
{
    std::optional<Box> box;
    for (int y = 0; y < white.Height; ++y) {
        for (int x = 0; x < white.Width; ++x) {
            if (PixelAt(white, x, y) == PixelAt(black, x, y))
                continue;
            if (!box)
                box = Box { x, y, x + 1, y + 1 };
            box->Left = std::min(box->Left, x);
            box->Top = std::min(box->Top, y);
            box->Right = std::max(box->Right, x + 1);
            box->Bottom = std::max(box->Bottom, y + 1);
        }
    }
    if (box)
        *box = { box->Left - GlyphSlack, box->Top - GlyphSlack, box->Right + GlyphSlack, box->Bottom + GlyphSlack };
    return box;
}

class WineSnapshotTest : public HostFixture, public ::testing::WithParamInterface<Row> {
protected:
    void Install(const Row& row)
    {
        ProcessResult run = Today({ "install", OVALMERE_LIBRARY, "--dpi", std::to_string(row.Shown.Dpi) });
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        SetSettings(SettingsFile, row.Settings);
    }

    std::vector<std::string> Options(const Row& row) const
    {
        std::vector<std::string> options = { "--time", row.Time, "--screen",
            std::to_string(row.Shown.Width) + "x" + std::to_string(row.Shown.Height), "--dpi",
            std::to_string(row.Shown.Dpi), "--root", Root.string() };
        options.insert(options.end(), row.Input.begin(), row.Input.end());
        return options;
    }

    PngPicture Ours(const Row& row, const std::string& name)
    {
        std::vector<std::string> arguments = { "snapshot", ScratchFile(name).string() };
        for (const std::string& option : Options(row))
            arguments.push_back(option);
        ProcessResult run = RunToday(arguments, Scratch);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return ReadPicture(ScratchFile(name));
    }

    PngPicture Wines(const Row& row)
    {
        std::vector<std::string> arguments = { ScratchFile("wine.png").string() };
        for (const std::string& option : Options(row))
            arguments.push_back(option);
        ProcessResult run = RunProgram(WINE_SNAPSHOT, arguments, Scratch, { "TODAY=" TODAY_COMMAND });
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return ReadPicture(ScratchFile("wine.png"));
    }

    static constexpr const char16_t* SettingsFile = u"\\Program Files\\Ovalmere\\Ovalmere.txt";
};

TEST_P(WineSnapshotTest, DrawsWhatOurGdiDrawsOutsideTheDateLine)
{
    const Row& row = GetParam();
    Install(row);
    PngPicture wine = Wines(row);
    PngPicture ours = Ours(row, "ours.png");
    ASSERT_EQ(wine.Width, ours.Width);
    ASSERT_EQ(wine.Height, ours.Height);

    SetSettings(SettingsFile, { { "Color", "000000" } });
    PngPicture black = Ours(row, "black.png");
    SetSettings(SettingsFile, { { "Color", "FFFFFF" } });
    PngPicture white = Ours(row, "white.png");
    std::optional<Box> dateLine = DateLineOf(white, black);
    ASSERT_TRUE(dateLine) << "the date line shows";

    int outside = 0;
    int inside = 0;
    std::optional<std::pair<int, int>> firstOutside;
    for (int y = 0; y < ours.Height; ++y) {
        for (int x = 0; x < ours.Width; ++x) {
            if (PixelAt(wine, x, y) == PixelAt(ours, x, y))
                continue;
            if (dateLine->Contains(x, y)) {
                ++inside;
            } else {
                ++outside;
                if (!firstOutside)
                    firstOutside = { x, y };
            }
        }
    }
    std::cout << row.Name << ": " << outside << " differing outside the date line, " << inside << " inside (bound "
              << row.DateLineBound << ": " << row.Cause << ")\n";
    EXPECT_EQ(outside, 0) << "first at (" << (firstOutside ? firstOutside->first : 0) << ", "
                          << (firstOutside ? firstOutside->second : 0) << ")";
    EXPECT_LE(inside, row.DateLineBound) << row.Cause;
}

// Why the date lines differ. Regular Tahoma and DejaVu Sans, from bitmaps or outlines,
// grey or plain, draw the same pixels in both.
constexpr const char* Agree = "none: both GDIs draw the same pixels";
// Tahoma Bold at 12 px draws the face's bitmap strike in both, but Wine advances each
// glyph by its outline's width, and ours by the strike's, up to a pixel more.
constexpr const char* BoldStrikeAdvances = "Wine measures Tahoma Bold by its outlines but draws its bitmap strikes";
// fonts-wine's Tahoma Bold has the regular face's outlines: Wine draws them as they are,
// ours emboldens them, so that bold shows where the device's face is bold.
constexpr const char* BoldOutlines
    = "Tahoma Bold's outlines are the regular ones: Wine draws them thin, ours emboldens them";
// CLEARTYPE_QUALITY at 12 px: Wine draws the bitmap strike (the face's gasp table allows
// no smoothing so small, and it renders no subpixels), ours the outlines in subpixels,
// as the device's ClearType does.
constexpr const char* ClearType
    = "Wine draws ClearType Tahoma from its bitmap strikes, ours in subpixels from outlines";
// At 24 px both draw outlines, Wine's grey and thin (as above), ours in subpixels and bold.
constexpr const char* ClearTypeBoldOutlines
    = "Wine draws ClearType Tahoma Bold grey and thin, ours in subpixels and emboldened";

const Row Rows[] = {
    // The settings as installed: Tahoma,12,BC below the clock.
    { "DefaultBelow", Small, { { "Skin", "Default" } }, "2026-03-05 14:07", {}, 820, ClearType },
    { "SegmentAboveTwelveHoursPm", Small, { { "Skin", "Segment" }, { "TextPos", "0" }, { "Show12Hours", "1" } },
        "2026-03-05 21:41", {}, 820, ClearType },
    { "LightLeft", Small, { { "Skin", "Light" }, { "TextPos", "1" }, { "Color", "1E2A3A" } }, "2026-03-05 09:05", {},
        300, ClearType },
    { "MinimalRightTwelveHoursAm", Small, { { "Skin", "Minimal" }, { "TextPos", "2" }, { "Show12Hours", "1" } },
        "2026-12-31 00:30", {}, 220, ClearType },
    { "HiRes", HiRes, { { "Skin", "Default" } }, "2026-03-05 14:07", {}, 2600, ClearTypeBoldOutlines },
    { "TapFrame", Small, { { "Skin", "Default" }, { "Row", "2" }, { "Column", "3" }, { "Font", "Tahoma,12," } },
        "2026-03-05 14:07", { "--press", "100,30" }, 0, Agree },
    { "Tapped", Small, { { "Skin", "Light" }, { "Font", "Tahoma,12," } }, "2026-03-05 14:07", { "--tap", "50,30" }, 0,
        Agree },
    { "RegularTahoma", Small, { { "Skin", "Segment" }, { "Font", "Tahoma,12," } }, "2026-03-05 14:07", {}, 0, Agree },
    { "RegularTahomaGreyHiRes", HiRes, { { "Skin", "Light" }, { "TextPos", "0" }, { "Font", "Tahoma,12," } },
        "2026-03-05 14:07", {}, 0, Agree },
    { "DejaVuSans", Small, { { "Skin", "Default" }, { "Font", "DejaVu Sans,12," } }, "2026-03-05 14:07", {}, 0, Agree },
    { "BoldStrike", Small, { { "Skin", "Default" }, { "Font", "Tahoma,12,B" } }, "2026-03-05 14:07", {}, 340,
        BoldStrikeAdvances },
    { "BoldOutlines", Small, { { "Skin", "Default" }, { "Font", "Tahoma,17,B" } }, "2026-03-05 14:07", {}, 1000,
        BoldOutlines },
};

INSTANTIATE_TEST_SUITE_P(Rows, WineSnapshotTest, ::testing::ValuesIn(Rows),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.Name); });

} // namespace

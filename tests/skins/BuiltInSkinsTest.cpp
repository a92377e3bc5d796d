// Every skin the build makes, at both screen densities: complete, in CR LF, loadable by the
// clock, its images inside its background, the hi-res set twice the size.
#include "png/PngFile.h"
#include "support/FileText.h"
#include "support/SkinFixture.h"

#include "platform/device.h"

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

// Splits SKIN_NAMES at its commas and keeps the order, which the first test compares too.
std::vector<std::string> BuiltInNames()
{
    std::vector<std::string> names;
    std::istringstream list(SKIN_NAMES);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

// Images and Keys hold only what was found. Reading with [] adds an entry for a missing name, so
// count or size is asked where presence matters, before any such read.
struct MadeSkin {
    std::map<std::string, PngPicture> Images; // by file name
    std::map<std::string, int> Keys; // of skin.txt
    std::string Text;
};

// A missing or unreadable image among the first thirteen is a test failure but doesn't stop the
// reading, so one run reports them all. Seconds digits are tried silently; the caller checks their
// number.
MadeSkin ReadSkin(const std::filesystem::path& folder)
{
    MadeSkin skin;
    for (const char* name : { "back.png", "0.png", "1.png", "2.png", "3.png", "4.png", "5.png", "6.png", "7.png",
             "8.png", "9.png", "am.png", "pm.png" }) {
        auto read = ReadPng(folder / name);
        if (!read)
            ADD_FAILURE() << (folder / name) << ": " << read.Error();
        else
            skin.Images[name] = *read;
    }
    // A skin with seconds has their digits too.
    for (int digit = 0; digit < 10; ++digit) {
        std::string name = "s" + std::to_string(digit) + ".png";
        if (auto read = ReadPng(folder / name))
            skin.Images[name] = *read;
    }
    skin.Text = ReadWholeFile(folder / "skin.txt");
    // getline cuts at the LF and leaves the CR, which the pattern demands: "OffsetY=12" with its
    // CR gives OffsetY 12, while a line ended by LF alone gives no key. Section names and other
    // text don't match and are passed over.
    std::regex key("^(\\w+)=(-?\\d+)\r$");
    std::istringstream lines(skin.Text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, key))
            skin.Keys[match[1]] = std::stoi(match[2]);
    }
    return skin;
}

bool TransparentCorners(const PngPicture& picture)
{
    // A pixel is 32 bits with alpha in the top byte, 0 for clear and 255 for solid.
    auto alpha = [&](int x, int y) { return picture.Pixels[static_cast<std::size_t>(y) * picture.Width + x] >> 24; };
    int right = picture.Width - 1, bottom = picture.Height - 1;
    return alpha(0, 0) == 0 && alpha(right, 0) == 0 && alpha(0, bottom) == 0 && alpha(right, bottom) == 0;
}

bool OpaqueSomewhere(const PngPicture& picture)
{
    // Above 200 of 255, so a picture of faint shadow alone doesn't count.
    return std::any_of(
        picture.Pixels.begin(), picture.Pixels.end(), [](std::uint32_t pixel) { return pixel >> 24 > 200; });
}

// The first and the last column where the picture is more than half opaque.
std::pair<int, int> InkColumns(const PngPicture& picture)
{
    // Starts inside out so that the first inked pixel sets both ends. A picture without ink keeps
    // {Width, -1}, its first column beyond its last.
    std::pair<int, int> columns { picture.Width, -1 };
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            if (picture.Pixels[static_cast<std::size_t>(y) * picture.Width + x] >> 24 > 128)
                columns = { std::min(columns.first, x), std::max(columns.second, x) };
        }
    }
    return columns;
}

class BuiltInSkinsTest : public SkinFixture { };

TEST_F(BuiltInSkinsTest, ThereAreDefaultAndThreeOthers)
{
    std::vector<std::string> names = BuiltInNames();
    EXPECT_EQ(names, (std::vector<std::string> { "Default", "Segment", "SegmentSeconds", "Light", "Minimal" }));
}

TEST_F(BuiltInSkinsTest, EachHasEveryFileAndASkinFileInCrLfWithAllFiveKeys)
{
    for (const std::string& name : BuiltInNames()) {
        for (const char* set : { SKINS_DIR, HIRES_SKINS_DIR }) {
            std::filesystem::path folder = std::filesystem::path(set) / name;
            SCOPED_TRACE(folder.string());
            MadeSkin skin = ReadSkin(folder);
            // The seconds' ten digits, and their two keys, come with a skin made for them.
            const bool seconds = skin.Keys.count("OffsetX3") != 0;
            // OffsetX3 decides what a skin must have: with it 13 + 10 = 23 images and OffsetY3,
            // without it 13 and no OffsetY3. The name must agree.
            EXPECT_EQ(skin.Images.size(), seconds ? 23u : 13u);
            EXPECT_EQ(skin.Keys.count("OffsetY3"), seconds ? 1u : 0u);
            EXPECT_EQ(seconds, name.ends_with("Seconds"));
            ASSERT_TRUE(skin.Text.ends_with("\r\n"));
            for (std::size_t at = skin.Text.find('\n'); at != std::string::npos; at = skin.Text.find('\n', at + 1))
                EXPECT_EQ(skin.Text[at - 1], '\r') << "line end at " << at;
            // The loop shows that a CR stands before every LF; equal counts then rule out a CR on
            // its own.
            EXPECT_EQ(std::count(skin.Text.begin(), skin.Text.end(), '\r'),
                std::count(skin.Text.begin(), skin.Text.end(), '\n'));
            EXPECT_NE(skin.Text.find("\r\n[Main]\r\n"), std::string::npos);
            for (const char* key : { "OffsetX1", "OffsetX2", "OffsetY", "OffsetXAmPm", "OffsetYAmPm" })
                EXPECT_EQ(skin.Keys.count(key), 1u) << key;
        }
    }
}

TEST_F(BuiltInSkinsTest, TheClockLoadsEachWithItsOffsets)
{
    for (const std::string& name : BuiltInNames()) {
        SCOPED_TRACE(name);
        std::u16string devicePath = u"\\Program Files\\Ovalmere\\Skins\\" + std::u16string(name.begin(), name.end());
        // Made first, so that copy puts the skin's files straight into the folder.
        std::filesystem::create_directories(Device::HostPath(devicePath));
        std::filesystem::copy(std::filesystem::path(SKINS_DIR) / name, Device::HostPath(devicePath),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        Settings.SkinPath = devicePath;
        // Overwritten before the load, so that offsets left from the previous skin can't pass for
        // loaded ones.
        Settings.OffsetX1 = Settings.OffsetX2 = Settings.OffsetY = -1000;
        LoadSkin(Images);
        ASSERT_NE(Images.BackImage, nullptr);
        for (IImage* digit : Images.DigitImages)
            EXPECT_NE(digit, nullptr);
        // Read from the build's folder and not through LoadSkin, so the expected offsets don't
        // depend on the code under test.
        MadeSkin skin = ReadSkin(std::filesystem::path(SKINS_DIR) / name);
        EXPECT_EQ(Settings.OffsetX1, skin.Keys["OffsetX1"]);
        EXPECT_EQ(Settings.OffsetX2, skin.Keys["OffsetX2"]);
        EXPECT_EQ(Settings.OffsetY, skin.Keys["OffsetY"]);
    }
}

TEST_F(BuiltInSkinsTest, DigitsAndMarksStandInsideTheBackgroundAndFitA240PixelScreen)
{
    for (const std::string& name : BuiltInNames()) {
        for (const char* set : { SKINS_DIR, HIRES_SKINS_DIR }) {
            std::filesystem::path folder = std::filesystem::path(set) / name;
            SCOPED_TRACE(folder.string());
            MadeSkin skin = ReadSkin(folder);
            // References into a std::map stay valid while later [] reads add entries.
            const PngPicture& back = skin.Images["back.png"];
            const PngPicture& digit = skin.Images["0.png"];
            const PngPicture& mark = skin.Images["am.png"];
            // Compares the text and not two pointers. Limits in pixels double for the hi-res set:
            // 236 becomes 472.
            int scale = set == std::string(SKINS_DIR) ? 1 : 2;
            EXPECT_LE(back.Width, 236 * scale);
            EXPECT_GE(back.Height, 40 * scale);
            for (int d = 0; d < 10; ++d) {
                // The ten digits share one size, since the positions below are worked out from the
                // width of 0.png alone.
                const PngPicture& image = skin.Images[std::to_string(d) + ".png"];
                EXPECT_EQ(image.Width, digit.Width) << d;
                EXPECT_EQ(image.Height, digit.Height) << d;
                EXPECT_TRUE(TransparentCorners(image)) << d;
                EXPECT_TRUE(OpaqueSomewhere(image)) << d;
            }
            EXPECT_EQ(skin.Images["pm.png"].Width, mark.Width);
            EXPECT_EQ(skin.Images["pm.png"].Height, mark.Height);
            EXPECT_TRUE(OpaqueSomewhere(mark));
            EXPECT_TRUE(OpaqueSomewhere(skin.Images["pm.png"]));

            // Hours, then minutes, then the mark, left to right, all on the background.
            int hoursEnd = skin.Keys["OffsetX1"] + 2 * digit.Width;
            int minutesEnd = skin.Keys["OffsetX2"] + 2 * digit.Width;
            EXPECT_GE(skin.Keys["OffsetX1"], 0);
            // Offsets are left edges and a pair is two digits wide: with OffsetX1 at 10 and digits
            // 40 wide the hours end at 90, and the minutes must start at 91 or later.
            EXPECT_LT(hoursEnd, skin.Keys["OffsetX2"]);
            // Ink is compared and not picture edges, so the clear margins of the last digit and
            // the mark may overlap. inkRight is a column within one digit, hence the added
            // digit.Width to reach the second minutes digit.
            int inkRight = 0;
            for (int d = 0; d < 10; ++d)
                inkRight = std::max(inkRight, InkColumns(skin.Images[std::to_string(d) + ".png"]).second);
            int markInkLeft = std::min(InkColumns(mark).first, InkColumns(skin.Images["pm.png"]).first);
            EXPECT_LT(skin.Keys["OffsetX2"] + digit.Width + inkRight, skin.Keys["OffsetXAmPm"] + markInkLeft)
                << "the mark's ink is right of the minutes'";
            EXPECT_LE(skin.Keys["OffsetXAmPm"] + mark.Width, back.Width);
            // With seconds, the run of digits ends with them.
            int runEnd
                = skin.Keys.count("OffsetX3") ? skin.Keys["OffsetX3"] + 2 * skin.Images["s0.png"].Width : minutesEnd;
            // The left margin must equal the right one to the pixel: with a background 200 wide
            // and a run ending at 190, OffsetX1 is 10. The mark isn't part of the run.
            EXPECT_EQ(skin.Keys["OffsetX1"], back.Width - runEnd) << "the digits stand centred";
            EXPECT_GE(skin.Keys["OffsetY"], 0);
            EXPECT_LE(skin.Keys["OffsetY"] + digit.Height, back.Height);
            EXPECT_GE(skin.Keys["OffsetYAmPm"], 0);
            EXPECT_LE(skin.Keys["OffsetYAmPm"] + mark.Height, back.Height);
        }
    }
}

TEST_F(BuiltInSkinsTest, TheHiResSetIsExactlyTwiceAsLarge)
{
    for (const std::string& name : BuiltInNames()) {
        SCOPED_TRACE(name);
        MadeSkin small = ReadSkin(std::filesystem::path(SKINS_DIR) / name);
        MadeSkin large = ReadSkin(std::filesystem::path(HIRES_SKINS_DIR) / name);
        for (const auto& [file, image] : small.Images) {
            EXPECT_EQ(large.Images[file].Width, 2 * image.Width) << file;
            EXPECT_EQ(large.Images[file].Height, 2 * image.Height) << file;
        }
        // Doubling is exact, with no rounding allowed: an offset of 7 must be 14.
        for (const auto& [key, value] : small.Keys)
            EXPECT_EQ(large.Keys[key], 2 * value) << key;
    }
}

} // namespace

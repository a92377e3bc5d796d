// Two copies of the clock installed under their own names: each reads the settings file of
// its own folder, and `ovalmere` picks one by --item.
#include "HostFixture.h"

#include "platform/device.h"

#include <gtest/gtest.h>

namespace {

class SeveralClocksTest : public HostFixture {
protected:
    // A failed ASSERT_EQ leaves only this helper, not the test that called it, so the test still
    // runs on to its own checks.
    void Install(const std::string& name)
    {
        ProcessResult run = Today({ "install", OVALMERE_LIBRARY, "--name", name });
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
    }

    // The rows where a pixel of the colour stands: red 0xRR0000, green 0x00GG00, amber.
    template <typename Test> static std::vector<int> RowsWhere(const PngPicture& shot, Test test)
    {
        // A row is added once, at its first matching pixel, and rows are walked downwards. The
        // result is therefore sorted without duplicates: front() is the topmost matching row and
        // back() the lowest. It is empty when no pixel matches.
        std::vector<int> rows;
        for (int y = 0; y < shot.Height; ++y) {
            for (int x = 0; x < shot.Width; ++x) {
                if (test(PixelAt(shot, x, y))) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    }
};

int Red(std::uint32_t p)
{
    // The mask drops whatever stands above the red byte, such as alpha: 0xFFCC8040 gives red 0xCC
    // (204), green 0x80 (128) and blue 0x40 (64).
    return static_cast<int>(p >> 16 & 0xFF);
}
int Green(std::uint32_t p)
{
    return static_cast<int>(p >> 8 & 0xFF);
}
int Blue(std::uint32_t p)
{
    return static_cast<int>(p & 0xFF);
}

TEST_F(SeveralClocksTest, EachNamedClockShowsTheSettingsAndSkinOfItsOwnFolder)
{
    Install("Ovalmere");
    Install("Berlin");
    // The folder takes the clock's name while the settings file inside keeps its own, so the
    // folder alone tells the two files apart.
    EXPECT_TRUE(std::filesystem::is_regular_file(Device::HostPath(u"\\Program Files\\Berlin\\Ovalmere.txt")));
    SetSettings(u"\\Program Files\\Ovalmere\\Ovalmere.txt", { { "Color", "FF0000" } });
    SetSettings(u"\\Program Files\\Berlin\\Ovalmere.txt", { { "Color", "00FF00" }, { "Skin", "Segment" } });

    std::filesystem::path file = ScratchFile("two.png");
    ProcessResult run = Today({ "snapshot", file.string(), "--time", "2010-03-05 14:07" });
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    PngPicture shot = ReadPicture(file);
    // The three tests cannot both take one pixel: red wants green below 60, amber wants it from
    // 101 to 199, and green wants red below 60. Pixels blended at the edges of letters may match
    // none of them.
    auto red = RowsWhere(shot, [](std::uint32_t p) { return Red(p) > 200 && Green(p) < 60 && Blue(p) < 60; });
    auto green = RowsWhere(shot, [](std::uint32_t p) { return Green(p) > 200 && Red(p) < 60 && Blue(p) < 60; });
    // The Segment skin's lit segments are amber; the Default skin has none.
    auto amber = RowsWhere(
        shot, [](std::uint32_t p) { return Red(p) > 200 && Green(p) > 100 && Green(p) < 200 && Blue(p) < 60; });
    // These stop the test before front() and back() are called below, which an empty vector does
    // not allow.
    ASSERT_FALSE(red.empty()) << "the first clock's date line in its red";
    ASSERT_FALSE(green.empty()) << "the second clock's date line in its green";
    ASSERT_FALSE(amber.empty()) << "the second clock's Segment skin";
    // Every red row must lie above every green one, so a single red pixel in the lower clock, or a
    // green one in the upper, fails the test.
    EXPECT_LT(red.back(), green.front()) << "red belongs to the first clock only";
    EXPECT_LT(red.back(), amber.front()) << "the first clock keeps the Default skin";
}

TEST_F(SeveralClocksTest, OvalmerePicksTheClockByItemAndSaysWhichNamesThereAre)
{
    Install("Paris");
    Install("Berlin");
    SetSettings(u"\\Program Files\\Berlin\\Ovalmere.txt", { { "Color", "00FF00" } });
    // The item was installed as "Berlin" and is asked for as "berlin": the name is matched without
    // regard to case.
    ProcessResult berlin = RunProgram(OVALMERE_TOOL, { "show", "--root", Root.string(), "--item", "berlin" }, Scratch);
    EXPECT_EQ(berlin.ExitCode, 0) << berlin.Err;
    // The line end belongs to the search, so a longer value that merely starts with 00FF00 would
    // not pass.
    EXPECT_NE(berlin.Out.find("Color=00FF00\r\n"), std::string::npos) << berlin.Out;
    EXPECT_NE(berlin.Out.find("\\Program Files\\Berlin\\Ovalmere.txt"), std::string::npos) << berlin.Out;

    // Neither installed clock bears the default name Ovalmere, so leaving out --item has to end in
    // an error. The names are expected in the order of installation, not of the alphabet.
    ProcessResult unnamed = RunProgram(OVALMERE_TOOL, { "check", "--root", Root.string() }, Scratch);
    EXPECT_EQ(unnamed.ExitCode, 2);
    EXPECT_EQ(unnamed.Err,
        "ovalmere: the registry lists the items Paris, Berlin and none named Ovalmere: say which with --item NAME\n");
    ProcessResult unknown = RunProgram(OVALMERE_TOOL, { "check", "--root", Root.string(), "--item", "Rome" }, Scratch);
    EXPECT_EQ(unknown.ExitCode, 2);
    EXPECT_EQ(unknown.Err, "ovalmere: --item Rome: the registry lists no such item (it lists Paris, Berlin)\n");
}

} // namespace

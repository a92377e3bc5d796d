#include "HostFixture.h"

#include "platform/wide.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

class SnapshotTest : public HostFixture {
protected:
    PngPicture Snapshot(std::vector<std::string> arguments, int expectedExit = 0)
    {
        std::filesystem::path file = ScratchFile("snapshot.png");
        arguments.insert(arguments.begin(), { "snapshot", file.string() });
        Last = Today(arguments);
        EXPECT_EQ(Last.ExitCode, expectedExit) << Last.Err;
        return expectedExit == 0 ? ReadPicture(file) : PngPicture {};
    }

    ProcessResult Last;
};

TEST_F(SnapshotTest, AnEmptyDeviceShowsTheBackgroundAtTheScreensSize)
{
    PngPicture picture = Snapshot({ "--screen", "200x150" });
    EXPECT_EQ(picture.Width, 200);
    EXPECT_EQ(picture.Height, 150);
    std::vector<std::uint32_t> background = BackgroundPixels(200, 150);
    for (std::size_t i = 0; i < background.size(); ++i)
        ASSERT_EQ(picture.Pixels[i] & 0xFFFFFF, background[i]) << i;
    EXPECT_EQ(
        Last.Err, "today: the device at " + Root.string() + " lists no items; `today install LIB` installs one\n");
}

TEST_F(SnapshotTest, TheFirstTimerTickPassesBeforeTheScreenIsTaken)
{
    AddItem(u"Ticks", TEST_ITEM, { { u"Color", u"FF0000" }, { u"TickColor", u"00FF00" }, { u"Height", u"40" } });
    PngPicture picture = Snapshot({});
    EXPECT_EQ(PixelAt(picture, 10, 10), 0x00FF00u);
    EXPECT_EQ(PixelAt(picture, 239, 39), 0x00FF00u);
}

TEST_F(SnapshotTest, TapsComeFirstThenThePressIsHeldWhileTheScreenIsTaken)
{
    std::string log = ScratchFile("events.log").string();
    WriteLoggingProgram(u"\\Programs\\tapped", "tapped.log");
    AddItem(u"Item", TEST_ITEM,
        { { u"Color", u"FF0000" }, { u"HoldColor", u"0000FF" }, { u"Height", u"40" }, { u"TapHeight", u"60" },
            { u"Launch", u"\\Programs\\tapped" }, { u"Log", Utf8ToWide(log) } });
    AddItem(u"Below", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"20" } });
    PngPicture picture = Snapshot({ "--tap", "5,6", "--tap", "200,30", "--press", "100,50" });

    EXPECT_EQ(PixelAt(picture, 100, 50), 0x0000FFu) << "held down on the grown item: its hold colour";
    EXPECT_EQ(PixelAt(picture, 100, 59), 0x0000FFu);
    EXPECT_EQ(PixelAt(picture, 100, 60), 0x00FF00u) << "the item below was laid out again";
    EXPECT_TRUE(WaitFor([&] { return LogLines("tapped.log").size() == 2; }, Patience));
    std::vector<std::string> events = LogLines("events.log");
    std::vector<std::string> stylus;
    std::copy_if(events.begin(), events.end(), std::back_inserter(stylus),
        [](const std::string& line) { return line == "down" || line == "hold" || line.starts_with("up"); });
    EXPECT_EQ(stylus, (std::vector<std::string> { "down", "up 5,6", "down", "up 200,30", "hold" }));
    auto firstTick = std::find(events.begin(), events.end(), "first tick");
    EXPECT_LT(firstTick, std::find(events.begin(), events.end(), "down")) << "the taps wait for the first tick";
}

TEST_F(SnapshotTest, TheWallpaperIsScaledToTheScreenAndShowsBehindTheItems)
{
    // Red, green, blue and black, written by the host's own writer.
    std::vector<std::uint32_t> rgb = { 0xFF0000, 0x00FF00, 0x0000FF, 0x000000 };
    ASSERT_FALSE(WritePng(ScratchFile("wall.png"), rgb.data(), 2, 2));
    AddItem(u"Clear", TEST_ITEM, { { u"Color", u"FFFFFF" }, { u"Height", u"40" }, { u"Watermark", u"1" } });
    PngPicture picture = Snapshot({ "--wallpaper", ScratchFile("wall.png").string() });

    EXPECT_EQ(PixelAt(picture, 0, 0), 0xFF0000u) << "behind the item's clear half";
    EXPECT_EQ(PixelAt(picture, 239, 0), 0xFFFFFFu) << "the item's own half";
    EXPECT_EQ(PixelAt(picture, 239, 41), 0x00FF00u);
    EXPECT_EQ(PixelAt(picture, 0, 319), 0x0000FFu);
    EXPECT_EQ(PixelAt(picture, 239, 319), 0x000000u);
    std::uint32_t middle = PixelAt(picture, 120, 160);
    EXPECT_NE(middle, 0xFF0000u) << "scaled smoothly, not by picking pixels";
    std::vector<std::uint32_t> expected = BackgroundPixels(240, 320, ScratchFile("wall.png"));
    EXPECT_EQ(PixelAt(picture, 60, 200), expected[200 * 240 + 60]);
}

TEST_F(SnapshotTest, AWallpaperThatIsNoPngIsNamedWithExitCode2)
{
    std::ofstream(ScratchFile("wall.png")) << "no picture";
    Snapshot({ "--wallpaper", ScratchFile("wall.png").string() }, 2);
    EXPECT_NE(Last.Err.find(ScratchFile("wall.png").string()), std::string::npos) << Last.Err;
    EXPECT_EQ(Last.Err.find('\n'), Last.Err.size() - 1) << Last.Err;
}

TEST_F(SnapshotTest, ABrokenItemIsToldOnStandardErrorAndTheOthersAreShown)
{
    AddItem(u"Gone", "\\Program Files\\Gone\\Gone.so");
    AddItem(u"Here", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"30" } });
    PngPicture picture = Snapshot({});
    EXPECT_EQ(Last.Err, "today: item \"Gone\": cannot load \\Program Files\\Gone\\Gone.so: there is no such file\n");
    EXPECT_EQ(PixelAt(picture, 0, 0), 0x00FF00u);
    EXPECT_EQ(PixelAt(picture, 0, 29), 0x00FF00u);
}

} // namespace

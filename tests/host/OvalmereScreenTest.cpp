// The Today screen run in this process with the clock installed by `today install`.
#include "HostFixture.h"
#include "ShownFrames.h"
#include "display/PngScreen.h"
#include "loop/ScreenLoop.h"
#include "screen/TodayScreen.h"

#include "support/LiveObjectsText.h"

#include "platform/device.h"
#include "platform/testing.h"

#include <fstream>

namespace {

// Installs the clock through the command before each test, so the screen built in this process
// finds it in place. ScreenNow reads this process's pixels and SnapshotAt those of a fresh start;
// both clear the top byte of every pixel, so the two vectors can be compared whole.
class OvalmereScreenTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ProcessResult run = Today({ "install", OVALMERE_LIBRARY });
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
    }

    // Checks with EXPECT, since gtest's ASSERT macros return without a value and don't compile in
    // a function that returns one.
    std::unique_ptr<TodayScreen> StartScreen()
    {
        auto background = Background::Make(240, 320, std::nullopt);
        auto started = TodayScreen::Start(std::move(*background));
        EXPECT_TRUE(started);
        auto screen = std::move(*started);
        EXPECT_EQ(screen->LoadItems(), std::vector<std::string> {});
        return screen;
    }

    static std::vector<std::uint32_t> ScreenNow()
    {
        const std::uint32_t* pixels = Device::ScreenPixels();
        // A copy of 240 * 320 = 76800 pixels, so a picture kept from before a change stays as it
        // was when the screen is drawn again.
        std::vector<std::uint32_t> screen(pixels, pixels + 240 * 320);
        for (std::uint32_t& pixel : screen)
            pixel &= 0xFFFFFF;
        return screen;
    }

    std::vector<std::uint32_t> SnapshotAt(const std::string& time)
    {
        ProcessResult run = Today({ "snapshot", ScratchFile("clock.png").string(), "--time", time });
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        PngPicture shot = ReadPicture(ScratchFile("clock.png"));
        for (std::uint32_t& pixel : shot.Pixels)
            pixel &= 0xFFFFFF;
        return shot.Pixels;
    }
};

TEST_F(OvalmereScreenTest, TheFirstFrameShowsTheCurrentMinute)
{
    std::vector<std::uint32_t> expected = SnapshotAt("2010-03-05 14:07:30");
    // The pin holds for this process only; the snapshot's process gets the same time through
    // --time.
    Device::PinClock(*Device::ParseTime("2010-03-05 14:07:30"));
    auto screen = StartScreen();
    ShownFrames window(1);
    RunScreen(*screen, window, FollowFiles::No);
    ASSERT_EQ(window.Frames.size(), 1u);
    EXPECT_EQ(window.Frames[0], expected) << "the first frame shows 14:07, not the minute before";
}

TEST_F(OvalmereScreenTest, TheClockInitialisedAgainReadsItsSettingsAgainAndLeavesNothingBehind)
{
    Device::PinClock(*Device::ParseTime("2010-03-05 14:07"));
    auto screen = StartScreen();
    PngScreen unused(ScratchFile("unused.png"));
    PrepareSnapshot(*screen, unused, {}, std::nullopt);
    std::vector<std::uint32_t> before = ScreenNow();
    // Counted with the clock loaded and drawn, the same state as at the second count, so any
    // difference comes from the reloads between.
    Testing::LiveObjects objects = Testing::CountLiveObjects();

    SetSettings(u"\\Program Files\\Ovalmere\\Ovalmere.txt", { { "Color", "FF0000" } });
    // Loaded anew, the clock draws its time at its first tick, which the loop lets pass.
    screen->Reinitialise(*screen->Items()[0]);
    PrepareSnapshot(*screen, unused, {}, std::nullopt);
    std::vector<std::uint32_t> red = ScreenNow();
    EXPECT_NE(red, before);
    EXPECT_EQ(red, SnapshotAt("2010-03-05 14:07")) << "the window shows what a start with the new file shows";

    // Over 50 rounds, even one object left behind by each reload adds up to a difference of 50.
    for (int i = 0; i < 50; ++i) {
        screen->Reinitialise(*screen->Items()[0]);
        DispatchReadyMessages();
        screen->ReloadItems();
        PrepareSnapshot(*screen, unused, {}, std::nullopt);
    }
    EXPECT_EQ(ScreenNow(), red);
    Testing::LiveObjects after = Testing::CountLiveObjects();
    EXPECT_EQ(after, objects);
}

TEST_F(OvalmereScreenTest, AKeyRemovedFromTheSettingsFileShowsItsDefaultOnceTheClockIsInitialisedAgain)
{
    Device::PinClock(*Device::ParseTime("2010-03-05 14:07"));
    std::filesystem::path settings = Device::HostPath(u"\\Program Files\\Ovalmere\\Ovalmere.txt");
    // Taken before the colour is written, so it shows the clock's default.
    std::vector<std::uint32_t> standard = SnapshotAt("2010-03-05 14:07");
    SetSettings(u"\\Program Files\\Ovalmere\\Ovalmere.txt", { { "Color", "FF0000" } });
    auto screen = StartScreen();
    PngScreen unused(ScratchFile("unused.png"));
    PrepareSnapshot(*screen, unused, {}, std::nullopt);
    // If red looked like the default, the last comparison would pass without any reload.
    ASSERT_NE(ScreenNow(), standard);

    // The file without its "Color" line, as the user leaves it.
    std::string text = ReadWholeFile(settings);
    std::size_t line = text.find("Color=FF0000");
    ASSERT_NE(line, std::string::npos);
    // Erases through the newline: with "Color=FF0000\r\n" at 8, the newline is at 21 and 21 + 1 -
    // 8 = 14 characters go. Without a newline, npos + 1 is 0 and the count wraps to a huge one,
    // which erase cuts off at the end of the text.
    text.erase(line, text.find('\n', line) + 1 - line);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next snapshot reads it.
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    ASSERT_EQ(SnapshotAt("2010-03-05 14:07"), standard) << "a start shows the default colour";
    screen->Reinitialise(*screen->Items()[0]);
    PrepareSnapshot(*screen, unused, {}, std::nullopt);
    EXPECT_EQ(ScreenNow(), standard) << "the clock shows what a start shows";
}

} // namespace

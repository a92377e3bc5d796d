// `today run` with the clock installed, on a private X server.
#include "RunWindowFixture.h"

#include <algorithm>
#include <csignal>

namespace {

class OvalmereWindowTest : public RunWindowFixture { };

TEST_F(OvalmereWindowTest, TheWindowShowsTheClockAndAClickOnAHalfStartsItsProgram)
{
    // The library goes in before anything else runs, as the snapshots and the window below both
    // need the clock. The `--root` that StartToday adds points the window at the test's own
    // device.
    ASSERT_EQ(Today({ "install", OVALMERE_LIBRARY }).ExitCode, 0);
    WriteLoggingProgram(u"\\Programs\\left", "left.log");
    WriteLoggingProgram(u"\\Programs\\right", "right.log");
    SetSettings(u"\\Program Files\\Ovalmere\\Ovalmere.txt",
        { { "CmdLeft", "\\Programs\\left" }, { "CmdRight", "\\Programs\\right" } });
    // The window's clock runs on from 14:07; on a busy machine it may be 14:08 by the
    // time the window is read.
    ASSERT_EQ(Today({ "snapshot", ScratchFile("clock.png").string(), "--time", "2010-03-05 14:07" }).ExitCode, 0);
    // Two reference pictures, one for each minute the window may show.
    PngPicture clock = ReadPicture(ScratchFile("clock.png"));
    ASSERT_EQ(Today({ "snapshot", ScratchFile("later.png").string(), "--time", "2010-03-05 14:08" }).ExitCode, 0);
    PngPicture later = ReadPicture(ScratchFile("later.png"));

    auto today = StartToday({ "--zoom", "1", "--time", "2010-03-05 14:07" });
    std::optional<std::string> window = Display->FindWindow("Today", Patience);
    ASSERT_TRUE(window) << ReadWholeFile(ScratchFile("run.log"));
    PngPicture shown;
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Display->ReadWindow(*window);
            // Shows compares the whole window, so a half-drawn frame matches neither picture and
            // the wait goes on.
            return Shows(shown, clock, 1) || Shows(shown, later, 1);
        },
        Patience))
        << "the window does not show the clock at 14:07";

    // At zoom 1 a window pixel is a screen pixel, so on a screen 240 wide x = 40 lies in the left
    // half and x = 200 in the right.
    ASSERT_TRUE(Display->Click(*window, 40, 20));
    EXPECT_TRUE(WaitFor([&] { return LogLines("left.log").size() == 1; }, Patience));
    ASSERT_TRUE(Display->Click(*window, 200, 20));
    EXPECT_TRUE(WaitFor([&] { return LogLines("right.log").size() == 1; }, Patience));
    // Read again after the right half's program has run: the second click must not have started
    // the left one too.
    EXPECT_EQ(LogLines("left.log").size(), 1u);
    // Stop gives -1 for a process that a signal killed, so 0 means the host caught SIGINT and left
    // by itself.
    EXPECT_EQ(today->Stop(SIGINT, Patience), 0) << ReadWholeFile(ScratchFile("run.log"));
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
}

// The pixels of the window that are exactly the colour.
std::size_t CountOf(const PngPicture& window, std::uint32_t color)
{
    // The mask drops the top byte, so 0xFF00FF00 counts as 0x00FF00. Blended edge pixels are not
    // counted.
    return std::count_if(
        window.Pixels.begin(), window.Pixels.end(), [&](std::uint32_t pixel) { return (pixel & 0xFFFFFF) == color; });
}

TEST_F(OvalmereWindowTest, ANewColourInTheSettingsFileShowsInTheWindow)
{
    constexpr std::uint32_t Green = 0x00FF00;
    constexpr std::uint32_t Red = 0xFF0000;
    ASSERT_EQ(Today({ "install", OVALMERE_LIBRARY }).ExitCode, 0);
    // Grey anti-aliasing, so that the middle of each stroke is the colour itself.
    std::u16string settings = u"\\Program Files\\Ovalmere\\Ovalmere.txt";
    SetSettings(settings, { { "Font", "Tahoma,12,B" }, { "Color", "00FF00" } });
    auto today = StartToday({ "--zoom", "1" });
    std::string window = WaitForWindow();
    ASSERT_FALSE(window.empty());
    PngPicture shown;
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Display->ReadWindow(window);
            return CountOf(shown, Green) > 0;
        },
        Patience))
        << "the date line is green";
    // Looks at the last frame the wait read, which `shown` still holds.
    EXPECT_EQ(CountOf(shown, Red), 0u);

    SetSettings(settings, { { "Color", "FF0000" } });
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Display->ReadWindow(window);
            // Both halves are needed: red alone would also accept a frame in which some of the old
            // green is left.
            return CountOf(shown, Red) > 0 && CountOf(shown, Green) == 0;
        },
        Patience))
        << CountOf(shown, Red) << " red pixels and " << CountOf(shown, Green) << " green ones";
    EXPECT_EQ(today->Stop(SIGINT, Patience), 0) << ReadWholeFile(ScratchFile("run.log"));
    // Standard output and standard error both go to run.log, so an empty file means the host
    // printed nothing on either. It is read after Stop, when no more can be written.
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
}

} // namespace

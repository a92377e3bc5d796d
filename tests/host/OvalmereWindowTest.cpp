// `today run` with the clock installed, on a private X server.
#include "RunWindowFixture.h"

#include <algorithm>
#include <csignal>

namespace {

class OvalmereWindowTest : public RunWindowFixture { };

TEST_F(OvalmereWindowTest, TheWindowShowsTheClockAndAClickOnAHalfStartsItsProgram)
{
    ASSERT_EQ(Today({ "install", OVALMERE_LIBRARY }).ExitCode, 0);
    // Each half gets its own program and log, so a click that starts the wrong one can be told
    // from a click that starts none.
    WriteLoggingProgram(u"\\Programs\\left", "left.log");
    WriteLoggingProgram(u"\\Programs\\right", "right.log");
    SetSettings(u"\\Program Files\\Ovalmere\\Ovalmere.txt",
        { { "CmdLeft", "\\Programs\\left" }, { "CmdRight", "\\Programs\\right" } });
    // The window's clock runs on from 14:07; on a busy machine it may be 14:08 by the
    // time the window is read.
    ASSERT_EQ(Today({ "snapshot", ScratchFile("clock.png").string(), "--time", "2010-03-05 14:07" }).ExitCode, 0);
    PngPicture clock = ReadPicture(ScratchFile("clock.png"));
    ASSERT_EQ(Today({ "snapshot", ScratchFile("later.png").string(), "--time", "2010-03-05 14:08" }).ExitCode, 0);
    PngPicture later = ReadPicture(ScratchFile("later.png"));

    auto today = StartToday({ "--zoom", "1", "--time", "2010-03-05 14:07" });
    std::optional<std::string> window = Display->FindWindow("Today", Patience);
    ASSERT_TRUE(window) << ReadWholeFile(ScratchFile("run.log"));
    PngPicture shown;
    // The lambda leaves the last picture read in shown. Either minute is accepted, since the
    // window may be read after the clock has moved on.
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Display->ReadWindow(*window);
            return Shows(shown, clock, 1) || Shows(shown, later, 1);
        },
        Patience))
        << "the window does not show the clock at 14:07";

    // At zoom 1 window pixels are screen pixels: of the 240 columns, 40 lies in the left half and
    // 200 in the right, on either side of 120.
    ASSERT_TRUE(Display->Click(*window, 40, 20));
    EXPECT_TRUE(WaitFor([&] { return LogLines("left.log").size() == 1; }, Patience));
    ASSERT_TRUE(Display->Click(*window, 200, 20));
    EXPECT_TRUE(WaitFor([&] { return LogLines("right.log").size() == 1; }, Patience));
    // Looked at again after the right program has logged, to see that the second click didn't
    // start the left one too.
    EXPECT_EQ(LogLines("left.log").size(), 1u);
    EXPECT_EQ(today->Stop(SIGINT, Patience), 0) << ReadWholeFile(ScratchFile("run.log"));
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
}

// The pixels of the window that are exactly the colour.
std::size_t CountOf(const PngPicture& window, std::uint32_t color)
{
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
    // No red before the change, so red found later can only come from the new setting.
    EXPECT_EQ(CountOf(shown, Red), 0u);

    // Written while the window is up; the same process has to notice the file and draw again, with
    // no restart.
    SetSettings(settings, { { "Color", "FF0000" } });
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Display->ReadWindow(window);
            // Both conditions must hold in one picture, so a window with some green still in it
            // isn't accepted.
            return CountOf(shown, Red) > 0 && CountOf(shown, Green) == 0;
        },
        Patience))
        << CountOf(shown, Red) << " red pixels and " << CountOf(shown, Green) << " green ones";
    EXPECT_EQ(today->Stop(SIGINT, Patience), 0) << ReadWholeFile(ScratchFile("run.log"));
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
}

// The pixels of the window's rows from top (inclusive) to bottom (exclusive) that are
// exactly the colour.
std::size_t CountIn(const PngPicture& window, int top, int bottom, std::uint32_t color)
{
    std::size_t count = 0;
    // Rows outside the picture are left out, so a caller may pass a range that runs past either
    // edge; an empty range counts 0.
    for (int y = std::max(top, 0); y < std::min(bottom, window.Height); ++y) {
        for (int x = 0; x < window.Width; ++x)
            count += (window.Pixels[static_cast<std::size_t>(y) * window.Width + x] & 0xFFFFFF) == color;
    }
    return count;
}

TEST_F(OvalmereWindowTest, TwoClocksInstalledUnderTheirOwnNamesEachFollowTheirOwnSettings)
{
    constexpr std::uint32_t Green = 0x00FF00;
    constexpr std::uint32_t Red = 0xFF0000;
    ASSERT_EQ(Today({ "install", OVALMERE_LIBRARY }).ExitCode, 0);
    // The same library a second time: --name gives it a folder of its own, while the settings file
    // in it keeps the name Ovalmere.txt.
    ASSERT_EQ(Today({ "install", OVALMERE_LIBRARY, "--name", "Berlin" }).ExitCode, 0);
    std::u16string home = u"\\Program Files\\Ovalmere\\Ovalmere.txt";
    std::u16string berlin = u"\\Program Files\\Berlin\\Ovalmere.txt";
    SetSettings(home, { { "Font", "Tahoma,12,B" }, { "Color", "00FF00" } });
    SetSettings(berlin, { { "Font", "Tahoma,12,B" }, { "Color", "00FF00" } });
    // Where the first clock ends: below its date line, above the second clock's.
    ASSERT_EQ(Today({ "snapshot", ScratchFile("two.png").string() }).ExitCode, 0);
    PngPicture two = ReadPicture(ScratchFile("two.png"));
    int firstLineEnd = 0;
    // Stops one past the first green row: with green first in row 10, rows 0 to 9 count 0 and the
    // loop ends at 11.
    while (firstLineEnd < two.Height && CountIn(two, 0, firstLineEnd, Green) == 0)
        ++firstLineEnd;
    // Goes on through the rows that have green in them and stops at the first without: with green
    // down to row 17, at 18. This relies on the date line having no empty row inside it.
    while (firstLineEnd < two.Height && CountIn(two, firstLineEnd, firstLineEnd + 1, Green) > 0)
        ++firstLineEnd;
    // Also fails when no green was found at all, since firstLineEnd is then the height and the
    // range is empty.
    ASSERT_GT(CountIn(two, firstLineEnd, two.Height, Green), 0u) << "the second clock's date line is not green";

    // Zoom 1 keeps window rows equal to snapshot rows, so firstLineEnd holds for the window too.
    auto today = StartToday({ "--zoom", "1" });
    std::string window = WaitForWindow();
    ASSERT_FALSE(window.empty());
    SetSettings(berlin, { { "Color", "FF0000" } });
    PngPicture shown;
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Display->ReadWindow(window);
            return CountIn(shown, firstLineEnd, shown.Height, Red) > 0
                && CountIn(shown, firstLineEnd, shown.Height, Green) == 0;
        },
        Patience))
        << "the second clock's date line did not turn red";
    // Checked on the picture that ended the wait, so both clocks are judged at the same moment.
    EXPECT_GT(CountIn(shown, 0, firstLineEnd, Green), 0u) << "the first clock's date line is no longer green";
    EXPECT_EQ(CountIn(shown, 0, firstLineEnd, Red), 0u);
    EXPECT_EQ(today->Stop(SIGINT, Patience), 0) << ReadWholeFile(ScratchFile("run.log"));
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
}

} // namespace

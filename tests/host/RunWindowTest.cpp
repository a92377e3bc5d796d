#include "RunWindowFixture.h"

#include <csignal>

namespace {

class RunWindowTest : public RunWindowFixture { };

TEST_F(RunWindowTest, TheWindowShowsTheScreenZoomedSharplyAndTheMouseTapsTheItems)
{
    WriteLoggingProgram(u"\\Programs\\tapped", "tapped.log");
    AddItem(u"Item", TEST_ITEM,
        { { u"Color", u"FF0000" }, { u"TickColor", u"00FF00" }, { u"Height", u"60" }, { u"TapHeight", u"90" },
            { u"Launch", u"\\Programs\\tapped" } });
    ASSERT_EQ(Today({ "snapshot", ScratchFile("expected.png").string() }).ExitCode, 0);
    PngPicture expected = ReadPicture(ScratchFile("expected.png"));

    auto today = StartToday({ "--zoom", "2" });
    std::optional<std::string> window = Display->FindWindow("Today", std::chrono::seconds(20));
    ASSERT_TRUE(window) << ReadWholeFile(ScratchFile("run.log"));
    PngPicture shown;
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Display->ReadWindow(*window);
            return Shows(shown, expected, 2);
        },
        std::chrono::seconds(20)))
        << shown.Width << "x" << shown.Height << ", at the top left " << std::hex << PixelAt(shown, 0, 0);

    ASSERT_TRUE(Display->Click(*window, 2 * 100, 2 * 30));
    EXPECT_TRUE(WaitFor([&] { return LogLines("tapped.log").size() == 1; }, std::chrono::seconds(20)));
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Display->ReadWindow(*window);
            return PixelAt(shown, 0, 2 * 89) == 0x00FF00u;
        },
        std::chrono::seconds(20)))
        << "the poll lays the item out again at the height it asked for after the tap";
    EXPECT_NE(PixelAt(shown, 0, 2 * 90), 0x00FF00u);
    EXPECT_EQ(today->Stop(SIGINT, std::chrono::seconds(20)), 0) << ReadWholeFile(ScratchFile("run.log"));
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
}

} // namespace

// `today run` with the clock installed, on a private X server.
#include "RunWindowFixture.h"

#include <csignal>

namespace {

class OvalmereWindowTest : public RunWindowFixture { };

TEST_F(OvalmereWindowTest, TheWindowShowsTheClockAndAClickOnAHalfStartsItsProgram)
{
    ASSERT_EQ(Today({ "install", OVALMERE_LIBRARY }).ExitCode, 0);
    WriteLoggingProgram(u"\\Programs\\left", "left.log");
    WriteLoggingProgram(u"\\Programs\\right", "right.log");
    SetSettings(u"\\Program Files\\Ovalmere\\Ovalmere.txt",
        { { "CmdLeft", "\\Programs\\left" }, { "CmdRight", "\\Programs\\right" } });
    ASSERT_EQ(Today({ "snapshot", ScratchFile("clock.png").string(), "--time", "2010-03-05 14:07" }).ExitCode, 0);
    PngPicture clock = ReadPicture(ScratchFile("clock.png"));

    auto today = StartToday({ "--zoom", "1", "--time", "2010-03-05 14:07" });
    std::optional<std::string> window = Display->FindWindow("Today", std::chrono::seconds(20));
    ASSERT_TRUE(window) << ReadWholeFile(ScratchFile("run.log"));
    PngPicture shown;
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Display->ReadWindow(*window);
            return Shows(shown, clock, 1);
        },
        std::chrono::seconds(20)))
        << "the window does not show the clock at 14:07";

    ASSERT_TRUE(Display->Click(*window, 40, 20));
    EXPECT_TRUE(WaitFor([&] { return LogLines("left.log").size() == 1; }, std::chrono::seconds(20)));
    ASSERT_TRUE(Display->Click(*window, 200, 20));
    EXPECT_TRUE(WaitFor([&] { return LogLines("right.log").size() == 1; }, std::chrono::seconds(20)));
    EXPECT_EQ(LogLines("left.log").size(), 1u);
    EXPECT_EQ(today->Stop(SIGINT, std::chrono::seconds(20)), 0) << ReadWholeFile(ScratchFile("run.log"));
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
}

} // namespace

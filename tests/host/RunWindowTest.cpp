#include "HostFixture.h"
#include "XDisplay.h"

#include <csignal>

namespace {

class RunWindowTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        Display = XDisplay::Start(Scratch);
        if (!Display)
            GTEST_SKIP() << "Xvfb could not be started";
    }

    void TearDown() override
    {
        Display.reset();
        HostFixture::TearDown();
    }

    std::unique_ptr<ChildProcess> StartToday(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "run");
        arguments.insert(arguments.end(), { "--root", Root.string() });
        return std::make_unique<ChildProcess>(TODAY_COMMAND, arguments,
            std::vector<std::string> { Display->Variable(), "LSAN_OPTIONS=print_suppressions=0:suppressions=" LSAN_DISPLAY_SUPPRESSIONS },
            ScratchFile("run.log"));
    }

    // The window shows picture, each of its pixels zoom × zoom window pixels.
    static bool Shows(const PngPicture& window, const PngPicture& picture, int zoom)
    {
        if (window.Width != picture.Width * zoom || window.Height != picture.Height * zoom)
            return false;
        for (int y = 0; y < window.Height; ++y) {
            for (int x = 0; x < window.Width; ++x) {
                if (PixelAt(window, x, y) != PixelAt(picture, x / zoom, y / zoom))
                    return false;
            }
        }
        return true;
    }

    std::unique_ptr<XDisplay> Display;
};

TEST_F(RunWindowTest, TheWindowShowsTheScreenZoomedSharplyAndTheMouseTapsTheItems)
{
    WriteLoggingProgram(u"\\Programs\\tapped", "tapped.log");
    AddItem(u"Item", TEST_ITEM,
        { { u"Color", u"FF0000" }, { u"TickColor", u"00FF00" }, { u"Height", u"60" },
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
    EXPECT_EQ(today->Stop(SIGINT, std::chrono::seconds(20)), 0) << ReadWholeFile(ScratchFile("run.log"));
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
}

} // namespace

/*
 * Runs `today run` as a child process on a private X server and judges it from outside, by window
 * pixels, exit codes and log files. A test first writes items to the registry, then starts the
 * child, waits for its window, and clicks or changes something under it. The child works at its
 * own pace, so its effects are polled for with WaitFor up to Patience instead of being read once.
 * Where a whole picture is compared, it comes from `today snapshot` on the same registry. Tests
 * that stop the child with SIGINT expect exit code 0.
 */
#include "RunWindowFixture.h"

#include "platform/registry.h"
#include "platform/wide.h"

#include <algorithm>
#include <csignal>
#include <filesystem>

namespace {

// The item's height of 60 decides which clicks hit it, so the coordinates in the tests that use
// AddTappableItem depend on that number.
class RunWindowTest : public RunWindowFixture {
protected:
    // A red item 60 pixels high whose tap starts a program that writes a line to tapped.log.
    void AddTappableItem()
    {
        WriteLoggingProgram(u"\\Programs\\tapped", "tapped.log");
        AddItem(u"Item", TEST_ITEM,
            { { u"Color", u"FF0000" }, { u"Height", u"60" }, { u"Launch", u"\\Programs\\tapped" } });
    }
};

TEST_F(RunWindowTest, TheWindowShowsTheScreenZoomedSharplyAndTheMouseTapsTheItems)
{
    WriteLoggingProgram(u"\\Programs\\tapped", "tapped.log");
    AddItem(u"Item", TEST_ITEM,
        { { u"Color", u"FF0000" }, { u"TickColor", u"00FF00" }, { u"Height", u"60" }, { u"TapHeight", u"90" },
            { u"Launch", u"\\Programs\\tapped" } });
    // Taken before the click, so it shows the item at its first height of 60, not at the 90 it
    // asks for after a tap.
    ASSERT_EQ(Today({ "snapshot", ScratchFile("expected.png").string() }).ExitCode, 0);
    PngPicture expected = ReadPicture(ScratchFile("expected.png"));

    auto today = StartToday({ "--zoom", "2" });
    std::optional<std::string> window = Display->FindWindow("Today", Patience);
    ASSERT_TRUE(window) << ReadWholeFile(ScratchFile("run.log"));
    PngPicture shown;
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Display->ReadWindow(*window);
            return Shows(shown, expected, 2);
        },
        Patience))
        << shown.Width << "x" << shown.Height << ", at the top left " << std::hex << PixelAt(shown, 0, 0);
    EXPECT_EQ(shown.Width, 2 * 240);
    EXPECT_EQ(shown.Height, 2 * 320);
    // The class the menu entry's StartupWMClass names, and the icon the build made.
    std::string properties = Display->Properties(*window);
    EXPECT_NE(properties.find("WM_CLASS(STRING) = \"Today\", \"Today\""), std::string::npos) << properties;
    EXPECT_NE(properties.find("Icon (48 x 48)"), std::string::npos) << "no _NET_WM_ICON";

    // Window pixel (200, 60) is screen pixel (100, 30) at zoom 2, inside the 60 rows of the item.
    ASSERT_TRUE(Display->Click(*window, 2 * 100, 2 * 30));
    EXPECT_TRUE(WaitFor([&] { return LogLines("tapped.log").size() == 1; }, Patience));
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Display->ReadWindow(*window);
            // Row 89 is the last of an item 90 high, at window row 178; row 90, at window row 180,
            // must already be outside it. Together the two checks fix the new height exactly.
            return PixelAt(shown, 0, 2 * 89) == 0x00FF00u;
        },
        Patience))
        << "the poll lays the item out again at the height it asked for after the tap";
    EXPECT_NE(PixelAt(shown, 0, 2 * 90), 0x00FF00u);
    EXPECT_EQ(today->Stop(SIGINT, Patience), 0) << ReadWholeFile(ScratchFile("run.log"));
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
}

// On X11 the window is Xlib's alone; SDL, asked for, shows the same screen and takes the
// same taps.
TEST_F(RunWindowTest, TheX11WindowMapsNoSdlAndSdlAskedForShowsAndTapsTheSame)
{
    AddTappableItem();
    ASSERT_EQ(Today({ "snapshot", ScratchFile("expected.png").string() }).ExitCode, 0);
    PngPicture expected = ReadPicture(ScratchFile("expected.png"));
    // Counts over both passes, since tapped.log isn't cleared between them: 1 line after the
    // first, 2 after the second.
    std::size_t taps = 0;
    for (bool sdl : { false, true }) {
        SCOPED_TRACE(sdl ? "SDL_VIDEODRIVER=x11" : "Xlib");
        auto today = StartToday(
            { "--zoom", "2" }, sdl ? std::vector<std::string> { "SDL_VIDEODRIVER=x11" } : std::vector<std::string> {});
        std::string window = WaitForWindow();
        ASSERT_FALSE(window.empty());
        PngPicture shown;
        EXPECT_TRUE(WaitFor(
            [&] {
                shown = Display->ReadWindow(window);
                return Shows(shown, expected, 2);
            },
            Patience))
            << shown.Width << "x" << shown.Height << ", at the top left " << std::hex << PixelAt(shown, 0, 0);
        // Linux lists here the files mapped into the process, and only while it lives, so this is
        // read before Stop.
        std::string maps = ReadWholeFile("/proc/" + std::to_string(today->Id()) + "/maps");
        EXPECT_EQ(maps.find("libSDL2") != std::string::npos, sdl);
        EXPECT_NE(maps.find(sdl ? "today-sdl.so" : "today-x11.so"), std::string::npos);
        ASSERT_TRUE(Display->Click(window, 2 * 100, 2 * 30));
        ++taps;
        EXPECT_TRUE(WaitFor([&] { return LogLines("tapped.log").size() == taps; }, Patience));
        EXPECT_EQ(today->Stop(SIGINT, Patience), 0) << ReadWholeFile(ScratchFile("run.log"));
        EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
        // The server ends the window once it sees the connection gone.
        EXPECT_TRUE(WaitFor([&] { return !Display->FindWindow("Today", std::chrono::milliseconds(0)); }, Patience));
    }
}

TEST_F(RunWindowTest, AResizedWindowShowsTheScreenInItsMiddleAtTheLargestWholeZoomThatFits)
{
    AddTappableItem();
    ASSERT_EQ(Today({ "snapshot", ScratchFile("expected.png").string() }).ExitCode, 0);
    PngPicture expected = ReadPicture(ScratchFile("expected.png"));
    auto today = StartToday({ "--zoom", "1" });
    std::string window = WaitForWindow();
    ASSERT_FALSE(window.empty());
    // Makes sure the window is up and drawn at zoom 1 before its size changes.
    ASSERT_TRUE(WaitForPixel(window, 0, 0, 0xFF0000));

    // Twice the screen fits, not three times; 61 and 61 window pixels are left over.
    ASSERT_TRUE(Display->Resize(window, 2 * 240 + 61, 2 * 320 + 61));
    PngPicture shown;
    EXPECT_TRUE(WaitFor(
        [&] {
            shown = Display->ReadWindow(window);
            // The window is 541 by 701, and the picture at zoom 2 is 480 by 640. Shows puts it at
            // (541 - 480) / 2 = 30 from the left and (701 - 640) / 2 = 30 from the top, with 31
            // black pixels on the far sides.
            return shown.Width == 2 * 240 + 61 && Shows(shown, expected, 2);
        },
        Patience))
        << shown.Width << "x" << shown.Height << ", at the top left " << std::hex << PixelAt(shown, 0, 0)
        << ", at 30,30 " << PixelAt(shown, 30, 30);
    // Screen pixel (100, 55) is on the item, which is 60 high; window pixel (230, 140)
    // would be below it at any other zoom or origin.
    ASSERT_TRUE(Display->Click(window, 30 + 2 * 100, 30 + 2 * 55));
    // The click reaches the item only if the origin is taken off first: (140 - 30) / 2 = 55 is on
    // it, while 140 / 2 = 70 would be below its 60 rows.
    EXPECT_TRUE(WaitFor([&] { return LogLines("tapped.log").size() == 1; }, Patience));
    EXPECT_EQ(today->Stop(SIGINT, Patience), 0) << ReadWholeFile(ScratchFile("run.log"));
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
}

TEST_F(RunWindowTest, AClickThatGivesTheWindowTheFocusTapsToo)
{
    AddTappableItem();
    auto today = StartToday({ "--zoom", "1" });
    std::string window = WaitForWindow();
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(WaitForPixel(window, 0, 0, 0xFF0000));
    // Repeated so that each click, not just the first, has to add its line to the log before the
    // next one is sent.
    for (std::size_t taps = 1; taps <= 3; ++taps) {
        ASSERT_TRUE(Display->ClickGivingFocus(window, 100, 30));
        EXPECT_TRUE(WaitFor([&] { return LogLines("tapped.log").size() == taps; }, Patience)) << "click " << taps;
    }
    EXPECT_EQ(today->Stop(SIGINT, Patience), 0) << ReadWholeFile(ScratchFile("run.log"));
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
}

TEST_F(RunWindowTest, TheWindowFollowsTheRegistryItemsComeGoAndAreInitialisedAgain)
{
    std::u16string log = Utf8ToWide(ScratchFile("events.log").string());
    // Has no Log value, so the lines in events.log come from the second item alone.
    AddItem(u"First", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"60" } });
    auto today = StartToday({ "--zoom", "1" });
    std::string window = WaitForWindow();
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(WaitForPixel(window, 0, 0, 0xFF0000));

    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\First", u"Color", u"0000FF");
    EXPECT_TRUE(WaitForPixel(window, 0, 0, 0x0000FF)) << "the item is initialised again";
    AddItem(u"Second", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"40" }, { u"Log", log } });
    // The first item fills rows 0 to 59, so row 60 is the first row of the second.
    EXPECT_TRUE(WaitForPixel(window, 0, 60, 0x00FF00)) << "a new item comes below";
    std::u16string first = u"Software\\Microsoft\\Today\\Items\\First";
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, first.c_str()), ERROR_SUCCESS);
    EXPECT_TRUE(WaitForPixel(window, 0, 0, 0x00FF00)) << "the item that went leaves its place";
    // Marks where the log stands once the second item has moved to the top; only lines after this
    // count towards the burst.
    std::size_t entries = LogLines("events.log").size();

    // Changes that come while the host can't look at them come as one burst.
    today->Signal(SIGSTOP);
    // The colours differ, so the last one, 00FFFF, in the window shows that the whole burst was
    // taken in and not just its first change.
    for (const char16_t* color : { u"FF00FF", u"FFFF00", u"00FFFF" })
        SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Second", u"Color", color);
    today->Signal(SIGCONT);
    EXPECT_TRUE(WaitForPixel(window, 0, 0, 0x00FFFF));
    std::vector<std::string> lines = LogLines("events.log");
    // Three changes but a single entry line: the item was loaded once for all of them.
    EXPECT_EQ(std::count(lines.begin() + entries, lines.end(), "entry Second"), 1) << "one reload for the burst";
    EXPECT_EQ(today->Stop(SIGINT, Patience), 0) << ReadWholeFile(ScratchFile("run.log"));
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")), "");
}

TEST_F(RunWindowTest, ALibraryCopiedOverTheRunningOneIsShownOnceTheCopyIsDone)
{
    AddItem(u"Item", TEST_ITEM, { { u"Height", u"60" } });
    auto today = StartToday({ "--zoom", "1" });
    std::string window = WaitForWindow();
    ASSERT_FALSE(window.empty());
    // The item is given no Color, so the pixel tells which library drew it: FF00FF for TEST_ITEM,
    // 00FFFF for CYAN_TEST_ITEM.
    ASSERT_TRUE(WaitForPixel(window, 0, 0, 0xFF00FF));

    // cp writes the file in place, in pieces, under the running screen.
    std::string installed = (Root / "Items" / "TestItem.so").string();
    ASSERT_EQ(RunProgram("/bin/cp", { CYAN_TEST_ITEM, installed }, Scratch).ExitCode, 0);
    EXPECT_TRUE(WaitForPixel(window, 0, 0, 0x00FFFF)) << ReadWholeFile(ScratchFile("run.log"));
    // Touching mapped pages of a file that was cut short raises SIGBUS on Linux, so the process
    // itself is checked, not only the colour.
    EXPECT_TRUE(today->Running()) << ReadWholeFile(ScratchFile("run.log"));
    // The same bytes again are a change too; the item is loaded anew and stays.
    ASSERT_EQ(RunProgram("/bin/cp", { CYAN_TEST_ITEM, installed }, Scratch).ExitCode, 0);
    // Follows the copy before it without a wait, so changes may overlap; the colour of the last
    // copy is the one that has to stay.
    ASSERT_EQ(RunProgram("/bin/cp", { TEST_ITEM, installed }, Scratch).ExitCode, 0);
    EXPECT_TRUE(WaitForPixel(window, 0, 0, 0xFF00FF)) << ReadWholeFile(ScratchFile("run.log"));
    EXPECT_EQ(today->Stop(SIGINT, Patience), 0) << ReadWholeFile(ScratchFile("run.log"));
}

TEST_F(RunWindowTest, SigtermEndsAScreenWhoseItemHangsInItsEntryAndTheNextStartLeavesItOut)
{
    std::u16string log = Utf8ToWide(ScratchFile("events.log").string());
    AddItem(u"Hung", TEST_ITEM, { { u"Fault", u"hang" }, { u"Log", log } });
    auto today = StartToday({ "--zoom", "1" });
    // The item logs its entry before it hangs, so this line shows that the signal sent next will
    // arrive while the item's code runs.
    ASSERT_TRUE(WaitFor([&] { return LogLines("events.log") == std::vector<std::string> { "entry Hung" }; }, Patience));
    // 128 + 15 = 143, the shell's way to report an end by SIGTERM, although the process writes its
    // message first.
    EXPECT_EQ(today->Stop(SIGTERM, Patience), 128 + SIGTERM);
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")),
        "today: item \"Hung\" (\\Items\\TestItem.so) was ended by SIGTERM in its code; the next start leaves it "
        "out until its library changes\n");

    today = StartToday({ "--zoom", "1" });
    // The window has to come up even though its one item is left out.
    std::string window = WaitForWindow();
    ASSERT_FALSE(window.empty());
    // The message may be written after the window appears, so it is waited for before the child is
    // stopped.
    EXPECT_TRUE(WaitFor([&] { return !ReadWholeFile(ScratchFile("run.log")).empty(); }, Patience));
    // With no item's code running, the same signal is an ordinary end with exit code 0, unlike the
    // 143 above.
    EXPECT_EQ(today->Stop(SIGTERM, Patience), 0);
    EXPECT_EQ(ReadWholeFile(ScratchFile("run.log")),
        "today: item \"Hung\": left out, since a start of today ended inside its code (was ended by SIGTERM); "
        "\\Items\\TestItem.so is loaded again once it changes\n");
}

TEST_F(RunWindowTest, AScreenKilledWhileNoItemsCodeRunsLeavesNoItemOutNorAMarkerBehind)
{
    AddItem(u"Item", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"60" } });
    auto today = StartToday({ "--zoom", "1" });
    std::string window = WaitForWindow();
    ASSERT_FALSE(window.empty());
    // Shown, so its entry returned: the screen now runs its own loop.
    ASSERT_TRUE(WaitForPixel(window, 0, 0, 0xFF0000));
    // SIGKILL can't be caught, so the child gets no chance to tidy up, and the next start meets
    // the files just as they were at that moment.
    today->Stop(SIGKILL, Patience);

    ProcessResult next = Today({ "snapshot", ScratchFile("next.png").string() });
    // A start that leaves an item out says so, so an empty error output means the item was loaded.
    EXPECT_EQ(next.Err, "");
    // Row 59 is the last of the item's 60, so the item is there at its full height.
    EXPECT_EQ(PixelAt(ReadPicture(ScratchFile("next.png")), 0, 59), 0xFF0000u);
    std::vector<std::string> left;
    // The iterator throws if the folder is missing, so .today itself must exist and hold nothing.
    for (const auto& entry : std::filesystem::directory_iterator(Root / ".today"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string> {});
}

} // namespace

/*
 * Runs `today snapshot` as a real process on a device folder and judges it by the picture it
 * writes, its exit code and its exact words on standard error. A test first lays down registry
 * items, a wallpaper or state files, then calls Snapshot, which keeps the process's result in Last
 * and hands back the decoded picture. The next call replaces both the file and Last, so a run is
 * checked before another one starts. Where a run needs its own environment or has no single
 * expected exit code, the test starts the program itself.
 */
#include "HostFixture.h"

#include "platform/wide.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

namespace {

class SnapshotTest : public HostFixture {
protected:
    // The command and the output file are put in front of the options given. When a failure is
    // expected, no picture is read and an empty one comes back, so such callers look at Last
    // alone.
    PngPicture Snapshot(std::vector<std::string> arguments, int expectedExit = 0)
    {
        std::filesystem::path file = ScratchFile("snapshot.png");
        arguments.insert(arguments.begin(), { "snapshot", file.string() });
        Last = Today(arguments);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns a picture.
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
    // The mask leaves alpha out of the comparison. ASSERT stops at the first wrong pixel;
    // otherwise a wrong background could report up to 30,000 of them.
    for (std::size_t i = 0; i < background.size(); ++i)
        ASSERT_EQ(picture.Pixels[i] & 0xFFFFFF, background[i]) << i;
    EXPECT_EQ(
        Last.Err, "today: the device at " + Root.string() + " lists no items; `today install LIB` installs one\n");

    // A registry too large to be read lists nothing either, and that is the reason given.
    std::ofstream(Root / "registry.reg").close();
    // resize_file needs an existing file, hence the empty one created first. 16 << 20 is
    // 16,777,216 bytes, so one byte more is the smallest size past the limit that the message
    // names.
    std::filesystem::resize_file(Root / "registry.reg", (16u << 20) + 1);
    Snapshot({});
    EXPECT_EQ(Last.Err,
        "today: the registry lists no items, since " + (Root / "registry.reg").string()
            + ": larger than 16 MiB, so not read; the file is left as it is\n");
}

// The display's libraries are the window's: a snapshot, on a machine without a display,
// maps none of them, nor the modules that hold them.
TEST_F(SnapshotTest, ASnapshotMapsNoDisplayLibrary)
{
    AddItem(u"Item", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"60" } });
    std::filesystem::path file = ScratchFile("snapshot.png");
    // LD_DEBUG=files has the dynamic loader log the libraries it handles, and it adds the process
    // id to the name in LD_DEBUG_OUTPUT. The log is therefore `loaded.<pid>`, one for each
    // process, which is why the loop below gathers files by their prefix.
    ProcessResult run = RunProgram(TODAY_COMMAND, { "snapshot", file.string(), "--root", Root.string() }, Scratch,
        { "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + ScratchFile("loaded").string() });
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::string loaded;
    for (const auto& entry : std::filesystem::directory_iterator(Scratch)) {
        if (entry.path().filename().string().starts_with("loaded."))
            loaded += ReadWholeFile(entry.path());
    }
    // The drawn item and a library that must be in the log come first: without them, an empty log
    // or a run that loaded nothing would pass the search for display libraries.
    EXPECT_EQ(PixelAt(ReadPicture(file), 0, 0) & 0xFFFFFF, 0xFF0000u) << "the item was not drawn";
    ASSERT_NE(loaded.find("libplatform"), std::string::npos) << "the loader's log names no library";
    for (const char* display : { "libX11", "libxcb", "libSDL2", "libwayland", "today-x11", "today-sdl" })
        EXPECT_EQ(loaded.find(display), std::string::npos) << display;
}

TEST_F(SnapshotTest, TheFirstTimerTickPassesBeforeTheScreenIsTaken)
{
    AddItem(u"Ticks", TEST_ITEM, { { u"Color", u"FF0000" }, { u"TickColor", u"00FF00" }, { u"Height", u"40" } });
    PngPicture picture = Snapshot({});
    // The item starts red and turns green at its tick, so green shows that the tick came before
    // the picture. The second point is the item's last pixel: column 239 of 240, row 39 of a
    // height of 40.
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
    // Before the taps the item fills rows 0 to 39, and row 50 belongs to the item below. A tap
    // makes it 60 high, so the press at 100,50 reaches it only if the taps and the new layout came
    // first.
    PngPicture picture = Snapshot({ "--tap", "5,6", "--tap", "200,30", "--press", "100,50" });

    EXPECT_EQ(PixelAt(picture, 100, 50), 0x0000FFu) << "held down on the grown item: its hold colour";
    EXPECT_EQ(PixelAt(picture, 100, 59), 0x0000FFu);
    EXPECT_EQ(PixelAt(picture, 100, 60), 0x00FF00u) << "the item below was laid out again";
    // The launched programs are processes of their own and may write their lines after the
    // snapshot has ended, so the log is polled. Two taps make two lines.
    EXPECT_TRUE(WaitFor([&] { return LogLines("tapped.log").size() == 2; }, Patience));
    std::vector<std::string> events = LogLines("events.log");
    std::vector<std::string> stylus;
    std::copy_if(events.begin(), events.end(), std::back_inserter(stylus),
        [](const std::string& line) { return line == "down" || line == "hold" || line.starts_with("up"); });
    // The list ends with "hold" and no "up" after it: the press was not released. Each "up"
    // carries the position of its tap, which shows that they ran in the order given.
    EXPECT_EQ(stylus, (std::vector<std::string> { "down", "up 5,6", "down", "up 200,30", "hold" }));
    auto firstTick = std::find(events.begin(), events.end(), "first tick");
    // If "first tick" is missing, find returns end(), which is less than no other position, so the
    // check fails then as well.
    EXPECT_LT(firstTick, std::find(events.begin(), events.end(), "down")) << "the taps wait for the first tick";
}

TEST_F(SnapshotTest, TheWallpaperIsScaledToTheScreenAndShowsBehindTheItems)
{
    // Red, green, blue and black, written by the host's own writer.
    PngPicture rgb { 2, 2, { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000 } };
    ASSERT_TRUE(WritePng(ScratchFile("wall.png"), rgb, PngColor::Rgb));
    AddItem(u"Clear", TEST_ITEM, { { u"Color", u"FFFFFF" }, { u"Height", u"40" }, { u"Watermark", u"1" } });
    PngPicture picture = Snapshot({ "--wallpaper", ScratchFile("wall.png").string() });

    // Covering 240 × 320, the 2 × 2 picture grows to 320 × 320 and loses 40 columns on either
    // side. Each screen corner still lies in the outer part of one source pixel and shows its
    // plain colour. Row 41 is used at the top right because the item covers rows 0 to 39.
    EXPECT_EQ(PixelAt(picture, 0, 0), 0xFF0000u) << "behind the item's clear half";
    EXPECT_EQ(PixelAt(picture, 239, 0), 0xFFFFFFu) << "the item's own half";
    EXPECT_EQ(PixelAt(picture, 239, 41), 0x00FF00u);
    EXPECT_EQ(PixelAt(picture, 0, 319), 0x0000FFu);
    EXPECT_EQ(PixelAt(picture, 239, 319), 0x000000u);
    std::uint32_t middle = PixelAt(picture, 120, 160);
    EXPECT_NE(middle, 0xFF0000u) << "scaled smoothly, not by picking pixels";
    std::vector<std::uint32_t> expected = BackgroundPixels(240, 320, ScratchFile("wall.png"));
    // The pixels are stored row by row, so x 60, y 200 is at 200 × 240 + 60 = 48,060.
    EXPECT_EQ(PixelAt(picture, 60, 200), expected[200 * 240 + 60]);
}

// A picture in bands of red, green, blue and white across (or down) it, each band as wide
// (or high) as given.
PngPicture Bands(bool across, int length, const std::vector<int>& bands)
{
    // There is one colour for each band, so at most four lengths may be passed.
    constexpr std::uint32_t Colours[] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF };
    // One line through the bands is built first and then read by column or by row: { 180, 60, 60,
    // 180 } gives 480 entries, with green at 180 to 239 and blue at 240 to 299.
    std::vector<std::uint32_t> line;
    for (std::size_t band = 0; band < bands.size(); ++band)
        line.insert(line.end(), bands[band], Colours[band]);
    int size = static_cast<int>(line.size());
    PngPicture picture { across ? size : length, across ? length : size, {} };
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x)
            picture.Pixels.push_back(line[across ? x : y]);
    return picture;
}

TEST_F(SnapshotTest, TheWallpaperCoversTheScreenWithItsProportionsKeptCutEvenlyFromBothSides)
{
    struct Case {
        const char* What;
        PngPicture Wallpaper;
        // The points keep a few pixels away from where bands meet, since scaling mixes colours
        // there. In the wide case green fills columns 0 to 119 and blue 120 to 239. In the tall
        // one the cut starts at source row 133.3, so green reaches down to about row 160 and blue
        // to about 318, with a trace of white below.
        std::vector<std::pair<int, int>> Green; // screen points
        std::vector<std::pair<int, int>> Blue;
    };
    // 480 × 160 on 240 × 320: the middle 120 columns, doubled, cover the screen; the red
    // and white bands at the sides are cut.
    // 100 × 400: the middle 133 rows, 2.4 times as large; red above and white below are cut.
    std::vector<Case> cases { { "wide", Bands(true, 160, { 180, 60, 60, 180 }), { { 3, 0 }, { 110, 319 }, { 60, 160 } },
                                  { { 130, 0 }, { 236, 319 }, { 180, 160 } } },
        { "tall", Bands(false, 100, { 133, 67, 66, 134 }), { { 0, 3 }, { 239, 150 }, { 120, 80 } },
            { { 0, 172 }, { 239, 316 }, { 120, 240 } } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(WritePng(ScratchFile("wall.png"), c.Wallpaper, PngColor::Rgb));
        PngPicture picture = Snapshot({ "--wallpaper", ScratchFile("wall.png").string() });
        ASSERT_EQ(picture.Width, 240);
        for (auto [x, y] : c.Green)
            EXPECT_EQ(PixelAt(picture, x, y), 0x00FF00u) << x << "," << y;
        for (auto [x, y] : c.Blue)
            EXPECT_EQ(PixelAt(picture, x, y), 0x0000FFu) << x << "," << y;
    }
}

TEST_F(SnapshotTest, AWallpaperThatIsNoPngIsNamedWithExitCode2)
{
    std::ofstream(ScratchFile("wall.png")) << "no picture";
    Snapshot({ "--wallpaper", ScratchFile("wall.png").string() }, 2);
    EXPECT_NE(Last.Err.find(ScratchFile("wall.png").string()), std::string::npos) << Last.Err;
    // The first line break must be the last character, so the message is a single line. The check
    // before it has already ruled out empty text, for which both sides here would be equal.
    EXPECT_EQ(Last.Err.find('\n'), Last.Err.size() - 1) << Last.Err;

    // A picture of another kind is named for what it is.
    std::ofstream(ScratchFile("wall.jpg"), std::ios::binary) << std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11);
    // The text just written is given its length of 11 because it holds zero bytes; without the
    // length it would end after the fourth byte.
    Snapshot({ "--wallpaper", ScratchFile("wall.jpg").string() }, 2);
    EXPECT_EQ(Last.Err,
        "today: --wallpaper " + ScratchFile("wall.jpg").string()
            + ": a JPEG picture, not a PNG; the Today screen's wallpaper is a PNG\n");
}

TEST_F(SnapshotTest, ABrokenItemIsToldOnStandardErrorAndTheOthersAreShown)
{
    AddItem(u"Gone", "\\Program Files\\Gone\\Gone.so");
    AddItem(u"Here", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"30" } });
    PngPicture picture = Snapshot({});
    EXPECT_EQ(Last.Err, "today: item \"Gone\": cannot load \\Program Files\\Gone\\Gone.so: there is no such file\n");
    // The broken item takes up no room: the other one starts at row 0 and fills its 30 rows.
    EXPECT_EQ(PixelAt(picture, 0, 0), 0x00FF00u);
    EXPECT_EQ(PixelAt(picture, 0, 29), 0x00FF00u);
}

// The state folder where the host marks the items' code it runs is the root's own: a link
// put in its place is neither read nor written through.
TEST_F(SnapshotTest, AStateFolderThatIsALinkIsNeitherReadNorWrittenThrough)
{
    std::filesystem::path outside = ScratchFile("outside");
    std::filesystem::create_directories(outside);
    // The planted record names the very item and library used below, so reading it could show in
    // the messages or in the picture. Silence and a green item speak for its being ignored.
    const std::string planted = "Good\n\\Items\\TestItem.so\n0 0 0 0\n";
    std::ofstream(outside / "entering-999999999", std::ios::binary) << planted;
    std::filesystem::create_directory_symlink(outside, Root / ".today");
    AddItem(u"Good", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"30" } });

    PngPicture picture = Snapshot({});
    EXPECT_EQ(Last.Err, "");
    EXPECT_EQ(PixelAt(picture, 0, 0), 0x00FF00u);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(outside))
        left.push_back(entry.path().filename().string());
    // The name list catches a file added or removed through the link, and the comparison after it
    // catches a changed one.
    EXPECT_EQ(left, std::vector<std::string> { "entering-999999999" });
    EXPECT_EQ(ReadWholeFile(outside / "entering-999999999"), planted);
}

TEST_F(SnapshotTest, AnItemThatEndsTheProcessInItsEntryIsToldAndLeftOutUntilItsLibraryChanges)
{
    struct Case {
        const char16_t* Fault;
        // The same words are expected twice: from the run that ends and from the later run that
        // leaves the item out.
        std::string Told;
    } cases[] = {
        { u"crash", "crashed (SIGSEGV)" },
        { u"abort", "aborted (SIGABRT)" },
        { u"exit", "ended the process (exit)" },
    };
    AddItem(u"Good", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"30" } });
    std::filesystem::path library = Root / "Items" / "TestItem.so";
    std::filesystem::path file = ScratchFile("snapshot.png");
    // Each fault goes through four runs: one that ends inside the item, two that leave it out, and
    // one that shows it again after the library has changed. "Bad" is written anew each time with
    // the next fault.
    for (const auto& [fault, told] : cases) {
        AddItem(u"Bad", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"20" }, { u"Fault", fault } });
        // A picture left by the turn before would make the check that this run wrote none fail.
        std::filesystem::remove(file);
        ProcessResult ended = Today({ "snapshot", file.string() });
        EXPECT_NE(ended.ExitCode, 0) << told;
        EXPECT_FALSE(std::filesystem::exists(file)) << told;
        EXPECT_EQ(ended.Err,
            "today: item \"Bad\" (\\Items\\TestItem.so) " + told
                + " in its code; the next start leaves it out until its library changes\n");

        PngPicture picture = Snapshot({});
        EXPECT_EQ(Last.Err,
            "today: item \"Bad\": left out, since a start of today ended inside its code (" + told
                + "); \\Items\\TestItem.so is loaded again once it changes\n");
        // "Good" fills rows 0 to 29, so row 30 is where "Bad" would begin. Its red must be missing
        // there now and present at the end of the turn.
        EXPECT_EQ(PixelAt(picture, 0, 29), 0x00FF00u) << told;
        EXPECT_NE(PixelAt(picture, 0, 30), 0xFF0000u) << told;
        // A third run shows that the mark outlasts the start that first reported it.
        Snapshot({});
        EXPECT_NE(Last.Err, "") << told << ": left out again, the library being the same";

        // The fault is removed first, or the reloaded item would end the process again. The
        // library's bytes stay the same: moving its modification time on by a second, counted from
        // its own old time, is what makes it count as changed.
        SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Bad", u"Fault", u"");
        std::filesystem::last_write_time(library, std::filesystem::last_write_time(library) + std::chrono::seconds(1));
        picture = Snapshot({});
        EXPECT_EQ(Last.Err, "") << told;
        EXPECT_EQ(PixelAt(picture, 0, 30), 0xFF0000u) << told << ": the library changed, the item is shown again";
    }
}

} // namespace

// `today desktop` under a private X server with a real window manager (openbox), with and
// without a compositing manager (xcompmgr), on a wallpaper set by a real setter (hsetroot):
// the screen read back, the windows' properties read with xprop.
#include "RunWindowFixture.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace {

std::uint32_t Channel(std::uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFF;
}

// The largest difference of a channel of the two pixels.
int Distance(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    for (int shift : { 16, 8, 0 })
        most = std::max(most, std::abs(static_cast<int>(Channel(a, shift)) - static_cast<int>(Channel(b, shift))));
    return most;
}

// What an item drawn over black as overBlack and over white as overWhite shows over
// behind: its alpha is how far the two are apart.
std::uint32_t Over(std::uint32_t overBlack, std::uint32_t overWhite, std::uint32_t behind)
{
    std::uint32_t seen = 0;
    for (int shift : { 16, 8, 0 }) {
        double through = (static_cast<double>(Channel(overWhite, shift)) - Channel(overBlack, shift)) / 255.0;
        double value = Channel(overBlack, shift) + through * Channel(behind, shift);
        seen |= static_cast<std::uint32_t>(std::clamp(value + 0.5, 0.0, 255.0)) << shift;
    }
    return seen;
}

// The same through a compositing manager, which blends the three channels by one alpha:
// the mean of the channels' (text drawn in subpixels lets each channel through by its own
// amount, which one alpha can't show).
std::uint32_t OverOneAlpha(std::uint32_t overBlack, std::uint32_t overWhite, std::uint32_t behind)
{
    double through = 0;
    for (int shift : { 16, 8, 0 })
        through += std::max(0.0, static_cast<double>(Channel(overWhite, shift)) - Channel(overBlack, shift));
    through /= 3 * 255.0;
    std::uint32_t seen = 0;
    for (int shift : { 16, 8, 0 }) {
        double value = Channel(overBlack, shift) + through * Channel(behind, shift);
        seen |= static_cast<std::uint32_t>(std::clamp(value + 0.5, 0.0, 255.0)) << shift;
    }
    return seen;
}

PngPicture Solid(int width, int height, std::uint32_t color)
{
    return { width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xFF000000u | color) };
}

class DesktopWindowTest : public RunWindowFixture {
protected:
    void SetUp() override
    {
        RunWindowFixture::SetUp();
        if (IsSkipped())
            return;
        Config = ScratchFile("config");
        Manager = std::make_unique<ChildProcess>("openbox", std::vector<std::string> { "--sm-disable" },
            std::vector<std::string> { Display->Variable(), "XDG_CONFIG_HOME=" + Config.string() },
            ScratchFile("openbox.log"));
        ASSERT_TRUE(WaitFor(
            [&] {
                return Display->Tool("xprop", { "-root", "_NET_SUPPORTING_WM_CHECK" }).Out.find("window id")
                    != std::string::npos;
            },
            Patience))
            << "openbox did not start: " << ReadWholeFile(ScratchFile("openbox.log"));
    }

    void TearDown() override
    {
        Compositor.reset();
        Manager.reset();
        RunWindowFixture::TearDown();
    }

    // A compositing manager, waited for until it holds the screen's selection.
    void StartCompositor()
    {
        Compositor = std::make_unique<ChildProcess>("xcompmgr", std::vector<std::string> {},
            std::vector<std::string> { Display->Variable() }, ScratchFile("xcompmgr.log"));
        ASSERT_TRUE(Display->WaitForSelectionOwner("_NET_WM_CM_S0", Patience))
            << "xcompmgr did not start: " << ReadWholeFile(ScratchFile("xcompmgr.log"));
    }

    // A tiled wallpaper, each tile a pattern that differs from pixel to pixel, set by
    // hsetroot; the screen as it then shows it (hsetroot blends the tile with its own
    // grey, so the picture is read back).
    PngPicture SetWallpaper()
    {
        PngPicture tile { 64, 64, {} };
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x)
                tile.Pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 4) << 16
                    | static_cast<std::uint32_t>(y * 4) << 8 | 0x80u);
        }
        EXPECT_TRUE(WritePng(ScratchFile("tile.png"), tile));
        EXPECT_EQ(Display->Tool("hsetroot", { "-tile", ScratchFile("tile.png").string() }).ExitCode, 0);
        PngPicture screen;
        EXPECT_TRUE(WaitFor(
            [&] {
                screen = Display->ReadScreen();
                return PixelAt(screen, 1, 0) != PixelAt(screen, 0, 0) && PixelAt(screen, 0, 1) != PixelAt(screen, 0, 0);
            },
            Patience));
        return screen;
    }

    std::unique_ptr<ChildProcess> StartDesktop(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "desktop");
        arguments.insert(arguments.end(), { "--root", Root.string() });
        return std::make_unique<ChildProcess>(TODAY_COMMAND, arguments,
            std::vector<std::string> { Display->Variable(), "XDG_CONFIG_HOME=" + Config.string(),
                "LSAN_OPTIONS=print_suppressions=0:suppressions=" LSAN_DISPLAY_SUPPRESSIONS },
            ScratchFile("desktop.log"));
    }

    std::string WaitForClock(const std::string& name)
    {
        std::optional<std::string> window = Display->FindWindow("Today: " + name, Patience);
        if (!window)
            ADD_FAILURE() << "no window for " << name << ": " << ReadWholeFile(ScratchFile("desktop.log"));
        return window.value_or("");
    }

    // Saves the part of the screen around the clocks where TODAY_DESKTOP_SHOTS names a
    // folder, for a person to look at.
    static void Keep(const PngPicture& screen, const std::string& name, RECT part)
    {
        const char* folder = std::getenv("TODAY_DESKTOP_SHOTS");
        if (!folder || !*folder)
            return;
        PngPicture cut { static_cast<int>(part.right - part.left), static_cast<int>(part.bottom - part.top), {} };
        for (LONG y = part.top; y < part.bottom; ++y) {
            for (LONG x = part.left; x < part.right; ++x)
                cut.Pixels.push_back(0xFF000000u | PixelAt(screen, static_cast<int>(x), static_cast<int>(y)));
        }
        EXPECT_TRUE(WritePng(std::filesystem::path(folder) / name, cut));
    }

    std::filesystem::path Config;
    std::unique_ptr<ChildProcess> Manager;
    std::unique_ptr<ChildProcess> Compositor;
};

class DesktopCompositingTest : public DesktopWindowTest, public ::testing::WithParamInterface<bool> { };

TEST_P(DesktopCompositingTest, TheWallpaperShowsThroughTheClocksWhichShowTheirOwnPixelsAndStandBelowTheOthers)
{
    bool compositing = GetParam();
    // The clock over black and over white, at either minute a busy machine may show.
    ASSERT_EQ(Today({ "install", OVALMERE_LIBRARY }).ExitCode, 0);
    ASSERT_TRUE(WritePng(ScratchFile("black.png"), Solid(240, 320, 0x000000)));
    ASSERT_TRUE(WritePng(ScratchFile("white.png"), Solid(240, 320, 0xFFFFFF)));
    std::vector<std::pair<PngPicture, PngPicture>> clocks;
    for (const char* time : { "2010-03-05 14:07", "2010-03-05 14:08" }) {
        for (const char* over : { "black.png", "white.png" })
            ASSERT_EQ(Today({ "snapshot", ScratchFile(over).string(), "--time", time, "--wallpaper",
                                ScratchFile(over).string() })
                          .ExitCode,
                0);
        clocks.emplace_back(ReadPicture(ScratchFile("black.png")), ReadPicture(ScratchFile("white.png")));
        ASSERT_TRUE(WritePng(ScratchFile("black.png"), Solid(240, 320, 0x000000)));
        ASSERT_TRUE(WritePng(ScratchFile("white.png"), Solid(240, 320, 0xFFFFFF)));
    }
    // The clock's panel lets some of the background through, neither all nor nothing.
    const auto& [overBlack, overWhite] = clocks[0];
    bool translucent = false;
    for (std::size_t i = 0; i < overBlack.Pixels.size() && !translucent; ++i) {
        int through = Distance(overBlack.Pixels[i], overWhite.Pixels[i]);
        translucent = through > 20 && through < 235;
    }
    ASSERT_TRUE(translucent) << "the clock's skin has no translucent pixels to test with";
    // An item whose left half is the Today screen's background, its right half red.
    AddItem(u"Item", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"60" }, { u"Watermark", u"1" } });

    PngPicture wallpaper = SetWallpaper();
    if (compositing)
        StartCompositor();
    auto today = StartDesktop({ "--at", "100,50", "--time", "2010-03-05 14:07" });
    std::string clock = WaitForClock("Ovalmere");
    std::string item = WaitForClock("Item");
    ASSERT_FALSE(clock.empty() || item.empty());
    std::optional<POINT> clockAt = Display->WindowPlace(clock);
    std::optional<POINT> itemAt = Display->WindowPlace(item);
    ASSERT_TRUE(clockAt && itemAt);
    PngPicture clockWindow = Display->ReadWindow(clock);
    ASSERT_GT(clockWindow.Height, 0);
    // The first item at the point, the other just below it.
    EXPECT_EQ(std::min(clockAt->y, itemAt->y), 50);
    EXPECT_EQ(clockAt->x, 100);
    EXPECT_EQ(itemAt->x, 100);

    PngPicture screen;
    std::string wrong;
    auto shows = [&] {
        screen = Display->ReadScreen();
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 240; ++x) {
                int atX = static_cast<int>(itemAt->x) + x;
                int atY = static_cast<int>(itemAt->y) + y;
                std::uint32_t expected = x < 120 ? PixelAt(wallpaper, atX, atY) : 0xFF0000u;
                if (PixelAt(screen, atX, atY) != expected) {
                    wrong = "the item at " + std::to_string(x) + "," + std::to_string(y);
                    return false;
                }
            }
        }
        // A compositing manager blends by one alpha for the three channels, where the
        // screen without one blends each on its own; a little more room for its rounding.
        int tolerance = compositing ? 3 : 1;
        wrong.clear();
        for (const auto& [black, white] : clocks) {
            bool all = true;
            for (int y = 0; y < clockWindow.Height && all; ++y) {
                for (int x = 0; x < 240 && all; ++x) {
                    int atX = static_cast<int>(clockAt->x) + x;
                    int atY = static_cast<int>(clockAt->y) + y;
                    std::uint32_t expected = (compositing ? OverOneAlpha : Over)(
                        PixelAt(black, x, y), PixelAt(white, x, y), PixelAt(wallpaper, atX, atY));
                    if (Distance(PixelAt(screen, atX, atY), expected) > tolerance) {
                        char seen[120];
                        std::snprintf(seen, sizeof seen,
                            " (%06X on the screen, %06X expected over %06X; %06X over black, %06X over white)",
                            PixelAt(screen, atX, atY), expected, PixelAt(wallpaper, atX, atY), PixelAt(black, x, y),
                            PixelAt(white, x, y));
                        wrong += "; the clock at " + std::to_string(x) + "," + std::to_string(y) + " is off by "
                            + std::to_string(Distance(PixelAt(screen, atX, atY), expected)) + seen;
                        all = false;
                    }
                }
            }
            if (all)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(WaitFor(shows, Patience)) << wrong << ": " << ReadWholeFile(ScratchFile("desktop.log"));
    Keep(screen, compositing ? "desktop-compositing.png" : "desktop.png",
        { clockAt->x - 40, std::min(clockAt->y, itemAt->y) - 40, clockAt->x + 280,
            std::max(clockAt->y, itemAt->y) + 100 });
    // Through a compositing manager the window itself holds the item's alpha: none where
    // the background shows; without one, the wallpaper painted behind the item.
    PngPicture own = Display->ReadWindow(item);
    EXPECT_EQ(PixelAt(own, 10, 10), compositing ? 0u : PixelAt(wallpaper, itemAt->x + 10, itemAt->y + 10));

    std::string properties = Display->Properties(clock);
    for (const char* line : { "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL",
             "_NET_WM_DESKTOP(CARDINAL) = 4294967295", "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0",
             "Client accepts input or input focus: False", "_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR",
             "_NET_WM_STATE_SKIP_PAGER", "WM_CLASS(STRING) = \"today\", \"Today\"" })
        EXPECT_NE(properties.find(line), std::string::npos) << line << " is not in\n" << properties;

    // A normal window over the clock hides it.
    ChildProcess logo("xlogo",
        { "-geometry", "300x200+" + std::to_string(itemAt->x) + "+" + std::to_string(itemAt->y) },
        { Display->Variable() }, ScratchFile("xlogo.log"));
    ASSERT_TRUE(Display->FindWindow("xlogo", Patience));
    EXPECT_TRUE(WaitFor(
        [&] {
            screen = Display->ReadScreen();
            return PixelAt(screen, static_cast<int>(itemAt->x) + 200, static_cast<int>(itemAt->y) + 30) != 0xFF0000u;
        },
        Patience))
        << "the clock stands over a normal window";
    EXPECT_EQ(today->Stop(SIGTERM, Patience), 0);
    EXPECT_EQ(ReadWholeFile(ScratchFile("desktop.log")), "");
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutACompositingManager, DesktopCompositingTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Compositing" : "RootBackground"; });

TEST_F(DesktopWindowTest, ATapStartsItsProgramWithoutTakingTheFocusAndAClockComesBackWhereItWasDragged)
{
    WriteLoggingProgram(u"\\Programs\\tapped", "tapped.log");
    AddItem(
        u"Item", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"60" }, { u"Launch", u"\\Programs\\tapped" } });
    SetWallpaper();
    auto today = StartDesktop({});
    std::string window = WaitForClock("Item");
    ASSERT_FALSE(window.empty());
    // Without a place kept, in the top right corner.
    EXPECT_TRUE(WaitFor([&] { return Display->WindowPlace(window).value_or(POINT {}).x == 1024 - 240; }, Patience));
    ASSERT_TRUE(WaitForPixel(window, 200, 30, 0xFF0000));

    std::string focused = Display->Tool("xdotool", { "getwindowfocus" }).Out;
    ASSERT_TRUE(Display->Click(window, 200, 30));
    EXPECT_TRUE(WaitFor([&] { return LogLines("tapped.log").size() == 1; }, Patience));
    EXPECT_EQ(Display->Tool("xdotool", { "getwindowfocus" }).Out, focused);

    // Dragged with Ctrl held, the clock moves, and no tap comes of it.
    ASSERT_TRUE(Display->DragWithCtrl({ 1024 - 240 + 200, 30 }, { 500, 330 }));
    POINT moved { 500 - 200, 330 - 30 };
    EXPECT_TRUE(WaitFor(
        [&] {
            auto at = Display->WindowPlace(window);
            return at && at->x == moved.x && at->y == moved.y;
        },
        Patience));
    std::filesystem::path places = Config / "today" / "desktop-places";
    EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(places) == "300,300 Item\n"; }, Patience)) << ReadWholeFile(places);
    EXPECT_EQ(today->Stop(SIGTERM, Patience), 0);
    EXPECT_EQ(LogLines("tapped.log").size(), 1u);

    today = StartDesktop({});
    window = WaitForClock("Item");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(WaitFor(
        [&] {
            auto at = Display->WindowPlace(window);
            return at && at->x == moved.x && at->y == moved.y;
        },
        Patience));
    EXPECT_TRUE(WaitForPixel(window, 200, 30, 0xFF0000));
    EXPECT_EQ(today->Stop(SIGINT, Patience), 0);
    EXPECT_EQ(ReadWholeFile(ScratchFile("desktop.log")), "");
}

TEST_F(HostFixture, DesktopOnAWaylandSessionWithoutX11SaysSoAndExitsWith3)
{
    ProcessResult result = RunProgram(
        TODAY_COMMAND, { "desktop", "--root", Root.string() }, Scratch, { "DISPLAY=", "WAYLAND_DISPLAY=wayland-0" });
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_NE(result.Err.find("Wayland"), std::string::npos) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
}

} // namespace

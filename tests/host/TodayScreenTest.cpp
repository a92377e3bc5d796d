/*
 * Checks how the Today screen loads, lays out, paints, reloads and unloads its items, by reading
 * back the pixels of a 240 by 320 device. A test describes items as registry keys through AddItem,
 * starts a screen and calls LoadItems; DispatchReadyMessages then has to run before pixels are
 * read, since painting waits for messages. Later changes reach the screen through Poll,
 * ReloadItems or Reinitialise, again followed by a dispatch. What pixels cannot tell, such as the
 * order of unloading, comes from log files the test item writes. The last two tests hand the
 * screen to RunScreen instead.
 */
#include "screen/TodayScreen.h"
#include "HostFixture.h"
#include "ShownFrames.h"
#include "loop/ScreenLoop.h"

#include "support/LiveObjectsText.h"

#include "platform/device.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/testing.h"
#include "platform/wide.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

// Pixels are 0xRRGGBB, the same digits an item's Color value holds as text: FF0000 there is Red
// here.
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t Cyan = 0x00FFFF;

class TodayScreenTest : public HostFixture {
protected:
    // A fatal assertion needs a function that returns void, and it leaves only this helper: the
    // calling test goes on after a failure.
    static void RemoveItem(const std::u16string& name)
    {
        std::u16string key = u"Software\\Microsoft\\Today\\Items\\" + name;
        ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str()), ERROR_SUCCESS);
    }

    // The tests take one such line for each run of an item's entry, so the result both counts and
    // orders initialisations. An item without a Log value leaves no trace here.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        for (const std::string& line : LogLines("events.log")) {
            if (line.starts_with("entry "))
                entries.push_back(line);
        }
        return entries;
    }

    std::u16string Log() const { return Utf8ToWide(ScratchFile("events.log").string()); }

    // The background has to be the size Backdrop is made for, or comparisons of bare screen pixels
    // would not line up. The caller owns the screen and ends it by letting go.
    std::unique_ptr<TodayScreen> StartScreen()
    {
        auto background = Background::Make(240, 320, std::nullopt);
        auto started = TodayScreen::Start(std::move(*background));
        EXPECT_TRUE(started);
        return std::move(*started);
    }

    static std::uint32_t Screen(int x, int y) { return Device::ScreenPixels()[y * Device::Screen().Width + x]; }

    // The first row from top whose pixels are not all the colour, across the screen's width.
    static int RowsOf(std::uint32_t color, int top)
    {
        int y = top;
        // Columns 0 and 239 stand for the whole row, so a difference between them goes unseen. The
        // height is tested first, which keeps the read inside the screen when the colour reaches
        // the last row.
        while (y < Device::Screen().Height && Screen(0, y) == color && Screen(239, y) == color)
            ++y;
        // A count, not a row number: with green in rows 30 to 79 and top at 30, the loop stops at
        // 80 and gives 50.
        return y - top;
    }

    std::vector<std::uint32_t> Backdrop = BackgroundPixels(240, 320);
};

TEST_F(TodayScreenTest, LaysTheItemsOutFromTheTopAtTheHeightsTheyAskFor)
{
    AddItem(u"First", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"30" } });
    AddItem(u"Second", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"50" } });
    auto screen = StartScreen();
    EXPECT_TRUE(screen->LoadItems().empty());
    DispatchReadyMessages();

    EXPECT_EQ(RowsOf(Red, 0), 30);
    EXPECT_EQ(RowsOf(Green, 30), 50);
    for (int y : { 80, 200, 319 }) {
        for (int x : { 0, 120, 239 })
            EXPECT_EQ(Screen(x, y), Backdrop[y * 240 + x]) << x << "," << y;
    }
    RECT second {};
    GetWindowRect(screen->Items()[1]->Window(), &second);
    EXPECT_EQ(second.left, 0);
    EXPECT_EQ(second.top, 30);
    EXPECT_EQ(second.right, 240);
    EXPECT_EQ(second.bottom, 80);
}

TEST_F(TodayScreenTest, APollLaysTheItemsOutAgainWhenOneAsksForAnotherHeight)
{
    AddItem(u"Grows", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"30" }, { u"TapHeight", u"70" } });
    AddItem(u"Below", TEST_ITEM, { { u"Color", u"0000FF" }, { u"Height", u"40" } });
    auto screen = StartScreen();
    screen->LoadItems();
    DispatchReadyMessages();
    // Poll tells whether it laid the items out again, so unchanged heights must give false.
    EXPECT_FALSE(screen->Poll()) << "nothing changed yet";

    Device::PressStylus(10, 10);
    Device::ReleaseStylus(10, 10);
    DispatchReadyMessages();
    EXPECT_EQ(RowsOf(Blue, 30), 40) << "the item only asked; the host has not laid it out yet";
    // Here the new height takes effect: the first item grows from 30 to 70 rows, and the second
    // moves from rows 30 to 69 down to 70 to 109.
    EXPECT_TRUE(screen->Poll());
    DispatchReadyMessages();
    EXPECT_EQ(RowsOf(Red, 0), 70);
    EXPECT_EQ(RowsOf(Blue, 70), 40);
    EXPECT_EQ(Screen(0, 30 + 40 + 20), Blue) << "what the item left is painted again";
    EXPECT_EQ(Screen(0, 115), Backdrop[115 * 240]);
}

TEST_F(TodayScreenTest, AnItemBelowTheScreensEdgeIsPaintedOnlyOnceALayoutBringsItInView)
{
    auto paints = [this](const std::string& log) {
        std::vector<std::string> lines = LogLines(log);
        return std::count(lines.begin(), lines.end(), "paint");
    };
    auto logOf = [this](const std::string& log) { return Utf8ToWide(ScratchFile(log).string()); };
    // Heights 300, 40 and 30 on 320 rows put the second item at row 300, with 20 of its rows in
    // view, and the third at 340, out of view. Once the tap shrinks the first to 10, they start at
    // 10 and 50 and end at 80.
    AddItem(u"Top", TEST_ITEM,
        { { u"Color", u"FF0000" }, { u"Height", u"300" }, { u"TapHeight", u"10" }, { u"Log", logOf("top.log") } });
    AddItem(u"Edge", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"40" }, { u"Log", logOf("edge.log") } });
    AddItem(u"Below", TEST_ITEM, { { u"Color", u"0000FF" }, { u"Height", u"30" }, { u"Log", logOf("below.log") } });
    auto screen = StartScreen();
    EXPECT_TRUE(screen->LoadItems().empty());
    DispatchReadyMessages();
    EXPECT_EQ(paints("top.log"), 1) << "painted where it is seen, not where its window was made first";
    EXPECT_EQ(paints("edge.log"), 1) << "in part on the screen";
    EXPECT_EQ(paints("below.log"), 0) << "all of it below the screen's edge";
    EXPECT_EQ(RowsOf(Green, 300), 20);
    RECT below {};
    ASSERT_TRUE(GetWindowRect(screen->Items()[2]->Window(), &below));
    EXPECT_EQ(below.top, 340) << "it has its place all the same";

    Device::PressStylus(10, 10);
    Device::ReleaseStylus(10, 10);
    DispatchReadyMessages();
    ASSERT_TRUE(screen->Poll());
    DispatchReadyMessages();
    EXPECT_EQ(paints("below.log"), 1);
    EXPECT_EQ(RowsOf(Red, 0), 10);
    EXPECT_EQ(RowsOf(Green, 10), 40);
    EXPECT_EQ(RowsOf(Blue, 50), 30);
    EXPECT_EQ(Screen(0, 80), Backdrop[80 * 240]);
}

TEST_F(TodayScreenTest, TheWatermarkIsTheBackgroundBehindTheItem)
{
    // This item pushes the watermark down to row 100. A background copied from its top, not from
    // the item's own place, would put row 0 where row 100 belongs.
    AddItem(u"Top", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"100" } });
    AddItem(u"Clear", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"60" }, { u"Watermark", u"1" } });
    auto screen = StartScreen();
    screen->LoadItems();
    DispatchReadyMessages();

    // First, middle and last parts of the item's 60 rows. Background is expected left of column
    // 120, the item's own colour from there on.
    for (int y : { 100, 130, 159 }) {
        for (int x : { 0, 60, 119 })
            EXPECT_EQ(Screen(x, y), Backdrop[y * 240 + x]) << x << "," << y;
        EXPECT_EQ(Screen(120, y), Green);
        EXPECT_EQ(Screen(239, y), Green);
    }
}

// The value is set without AddItem because that has TEST_ITEM loaded as \Items\TestItem.so, a path
// on the device, as the messages in the next test show. A failed item is told in what LoadItems
// returns and is missing from Items().
TEST_F(TodayScreenTest, TheRegistryLoadsNoLibraryFromOutsideTheDevice)
{
    // The build's own test item, named by its path on this computer: inside the device
    // that path names nothing.
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Outside", u"DLL", Utf8ToWide(TEST_ITEM));
    auto screen = StartScreen();
    std::vector<std::string> problems = screen->LoadItems();
    EXPECT_EQ(problems,
        std::vector<std::string> {
            "item \"Outside\": cannot load " + std::string(TEST_ITEM) + ": there is no such file" });
    EXPECT_TRUE(screen->Items().empty());
}

// Nine items fail, each in its own way, with a good one among them. The failures are expected in
// the order the items were added, and as they take no room, the good one starts at row 0.
TEST_F(TodayScreenTest, ItemsThatCannotBeShownAreToldByNameAndTheOthersShown)
{
    WriteDeviceFile(u"\\Program Files\\Text\\Text.so", "not a library at all");
    AddItem(u"Missing", "\\Program Files\\Missing\\Missing.so");
    AddItem(u"Text", "\\Program Files\\Text\\Text.so");
    AddItem(u"NoEntry", NO_ENTRY_ITEM);
    AddItem(u"Unresolved", UNRESOLVED_ITEM);
    // What a copy onto a library that is not done leaves.
    std::string library = ReadWholeFile(TEST_ITEM);
    WriteDeviceFile(u"\\Program Files\\Half\\Half.so", library.substr(0, library.size() / 2));
    AddItem(u"Half", "\\Program Files\\Half\\Half.so");
    AddItem(u"Screen", TEST_ITEM, { { u"Fault", u"screen" } });
    AddItem(u"Good", TEST_ITEM, { { u"Color", u"0000FF" }, { u"Height", u"25" } });
    AddItem(u"NoWindow", TEST_ITEM, { { u"NoWindow", u"1" } });
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\NoLibrary", u"Other", u"1");
    // A text value written by hand in hex, with a zero inside that would cut it to another
    // name, one that is there.
    WriteDeviceFile(u"\\Items\\Zero", library);
    std::string hex;
    // The length is given because a string made from the bare literal would stop at the zero
    // inside: 11 characters of path, the zero, 3 of ending and a closing zero make 16.
    for (char16_t unit : std::u16string(u"\\Items\\Zero\0.so\0", 16)) {
        char pair[8];
        // Two bytes a character, the low one first: the backslash, 0x5C, becomes 5c,00. With a
        // comma in front that is 6 characters and the terminator, which fit in 8.
        std::snprintf(pair, sizeof pair, "%s%02x,%02x", hex.empty() ? "" : ",", unit & 0xFF, unit >> 8);
        hex += pair;
    }
    // hex(1) gives a text value by its raw bytes, which lets a zero stand inside it. The stream is
    // a temporary, so it is flushed and closed at the end of this statement, before the screen
    // starts.
    std::ofstream(Root / "registry.reg", std::ios::app | std::ios::binary)
        << "\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\Zero]\r\n\"DLL\"=hex(1):" << hex << "\r\n";
    auto screen = StartScreen();
    std::vector<std::string> problems = screen->LoadItems();
    DispatchReadyMessages();

    std::vector<std::string> expected = {
        "item \"Missing\": cannot load \\Program Files\\Missing\\Missing.so: there is no such file",
        "item \"Text\": cannot load \\Program Files\\Text\\Text.so: it is not an item library (file too short)",
        "item \"NoEntry\": \\Items\\NoEntryItem.so has no item entry (ordinal 240)",
        "item \"Unresolved\": cannot load \\Items\\UnresolvedItem.so: it needs a name the platform does not have "
        "(undefined symbol: NoSuchPlatformCall)",
        "item \"Half\": cannot load \\Program Files\\Half\\Half.so: it ends before its last part (is it still being "
        "written?)",
        "item \"Screen\": \\Items\\TestItem.so gave a window from its item entry that is not a child of the Today "
        "screen's window",
        "item \"NoWindow\": \\Items\\TestItem.so gave no window from its item entry",
        "item \"NoLibrary\": its registry key has no \"DLL\" value",
        "item \"Zero\": its \"DLL\" value has a zero character after \"\\Items\\Zero\", so it names no one file",
    };
    EXPECT_EQ(problems, expected);
    EXPECT_EQ(RowsOf(Blue, 0), 25);
    EXPECT_EQ(Screen(0, 25), Backdrop[25 * 240]);
    RECT whole {};
    GetWindowRect(screen->Window(), &whole);
    EXPECT_EQ(whole.top, 0) << "the screen's window stays where it was";
    EXPECT_EQ(whole.bottom, 320);
}

TEST_F(TodayScreenTest, TheShellIsReadyWhileTheScreenIsUp)
{
    auto screen = StartScreen();
    HANDLE ready = OpenEventW(SYNCHRONIZE, FALSE, ShellReadyEventName);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(WaitForSingleObject(ready, 0), WAIT_OBJECT_0);
    // A named event lives as long as a handle to it is open. Left open, this one would let the
    // last check find the event after the screen is gone.
    CloseHandle(ready);
    screen.reset();
    EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, ShellReadyEventName), nullptr);
}

TEST_F(TodayScreenTest, AtTheEndTheWindowsGoFirstThenEachLibraryIsDetachedThenUnloaded)
{
    std::string log = ScratchFile("events.log").string();
    AddItem(u"Logged", TEST_ITEM, { { u"Log", Utf8ToWide(log) } });
    auto screen = StartScreen();
    screen->LoadItems();
    HWND item = screen->Items()[0]->Window();
    HWND host = screen->Window();
    screen.reset();

    EXPECT_FALSE(IsWindow(item));
    EXPECT_FALSE(IsWindow(host));
    std::vector<std::string> lines = LogLines("events.log");
    // Taking fewer than three lines from a shorter log makes the comparison fail instead of moving
    // the iterator before the beginning.
    std::vector<std::string> ending(lines.end() - std::min<std::size_t>(lines.size(), 3), lines.end());
    EXPECT_EQ(ending, (std::vector<std::string> { "destroyed", "detach", "global destroyed" }));
    EXPECT_EQ(lines.front(), "entry Logged");
}

TEST_F(TodayScreenTest, AReloadBringsNewItemsDropsRemovedOnesAndInitialisesTheOthersAgain)
{
    AddItem(u"First", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"30" }, { u"Log", Log() } });
    AddItem(u"Second", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"50" } });
    auto screen = StartScreen();
    screen->LoadItems();
    DispatchReadyMessages();
    HWND before = screen->Items()[0]->Window();

    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\First", u"Color", u"0000FF");
    RemoveItem(u"Second");
    AddItem(u"Third", TEST_ITEM, { { u"Color", u"00FFFF" }, { u"Height", u"20" } });
    EXPECT_EQ(screen->ReloadItems(), std::vector<std::string> {});
    DispatchReadyMessages();

    // Third takes the place of Second at row 30, but with 20 rows where there were 50, so rows 50
    // to 79 go back to the background.
    ASSERT_EQ(screen->Items().size(), 2u);
    EXPECT_EQ(screen->Items()[0]->Name(), u"First");
    EXPECT_EQ(screen->Items()[1]->Name(), u"Third");
    EXPECT_FALSE(IsWindow(before)) << "the window the entry gave first is gone";
    EXPECT_EQ(RowsOf(Blue, 0), 30);
    EXPECT_EQ(RowsOf(Cyan, 30), 20);
    EXPECT_EQ(Screen(0, 50), Backdrop[50 * 240]) << "where the second item stood";
    EXPECT_EQ(Entries(), (std::vector<std::string> { "entry First", "entry First" }));
}

TEST_F(TodayScreenTest, ItemsThatShareALibraryAreLoadedAnewTogether)
{
    // Had the other item kept the library loaded, the one initialised again would have
    // found the library's globals as they were, which no start of the screen shows.
    AddItem(u"First", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"30" }, { u"Log", Log() } });
    AddItem(u"Second", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"50" }, { u"Log", Log() } });
    auto screen = StartScreen();
    screen->LoadItems();
    DispatchReadyMessages();

    // Just the second item is changed and named, yet both entries must run again, in the items'
    // order, since both come from one library.
    SetRegistryText(u"Software\\Microsoft\\Today\\Items\\Second", u"Color", u"0000FF");
    EXPECT_EQ(screen->Reinitialise(*screen->Items()[1]), std::vector<std::string> {});
    DispatchReadyMessages();
    std::vector<std::string> lines = LogLines("events.log");
    // The screen is still up here, so this line has to come from an unload during Reinitialise,
    // not from the screen's end.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "global destroyed"), lines.end())
        << "the library was never unloaded";
    EXPECT_EQ(Entries(), (std::vector<std::string> { "entry First", "entry Second", "entry First", "entry Second" }));
    ASSERT_EQ(screen->Items().size(), 2u);
    EXPECT_EQ(RowsOf(Red, 0), 30);
    EXPECT_EQ(RowsOf(Blue, 30), 50);
}

TEST_F(TodayScreenTest, AnItemInitialisedAgainIsLaidOutAtItsPlaceAndNewHeight)
{
    AddItem(u"First", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"30" } });
    AddItem(u"Second", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"50" }, { u"Log", Log() } });
    auto screen = StartScreen();
    screen->LoadItems();
    DispatchReadyMessages();

    // Adding an item under a name already there leaves the values it does not give: Log is not
    // repeated, yet the second run of the entry is expected in the log.
    AddItem(u"Second", TEST_ITEM, { { u"Color", u"0000FF" }, { u"Height", u"40" } });
    EXPECT_EQ(screen->Reinitialise(*screen->Items()[1]), std::vector<std::string> {});
    DispatchReadyMessages();
    EXPECT_EQ(RowsOf(Red, 0), 30);
    EXPECT_EQ(RowsOf(Blue, 30), 40);
    EXPECT_EQ(Screen(0, 70), Backdrop[70 * 240]);
    EXPECT_EQ(Entries(), (std::vector<std::string> { "entry Second", "entry Second" }));
}

TEST_F(TodayScreenTest, AHundredReloadsLeaveNoPlatformObjectBehind)
{
    AddItem(u"First", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"30" }, { u"Watermark", u"1" } });
    AddItem(u"Second", TEST_ITEM, { { u"Color", u"00FF00" }, { u"Height", u"50" } });
    auto screen = StartScreen();
    screen->LoadItems();
    DispatchReadyMessages();
    // Counted after the first load and paint, so that what is made once and kept is not taken for
    // a leak.
    Testing::LiveObjects before = Testing::CountLiveObjects();

    // Fifty rounds of two make the hundred. One object left by each round would show as a
    // difference of 50.
    for (int i = 0; i < 50; ++i) {
        screen->ReloadItems();
        DispatchReadyMessages();
        screen->Reinitialise(*screen->Items()[i % 2]);
        DispatchReadyMessages();
    }
    Testing::LiveObjects after = Testing::CountLiveObjects();
    EXPECT_EQ(after, before);
    EXPECT_EQ(RowsOf(Green, 30), 50);
}

TEST_F(TodayScreenTest, TheFirstFrameShownComesAfterEveryItemsFirstTimer)
{
    // Both items start red and take their TickColor at their timer, so red in the first frame
    // would mean it was shown too early.
    AddItem(u"First", TEST_ITEM, { { u"Color", u"FF0000" }, { u"TickColor", u"00FF00" }, { u"Height", u"30" } });
    AddItem(u"Second", TEST_ITEM, { { u"Color", u"FF0000" }, { u"TickColor", u"0000FF" }, { u"Height", u"50" } });
    auto screen = StartScreen();
    screen->LoadItems();
    ShownFrames window(1);
    // Nothing was dispatched after LoadItems: the items' first paints and timers are left for
    // RunScreen to handle.
    RunScreen(*screen, window, FollowFiles::No);

    ASSERT_EQ(window.Frames.size(), 1u);
    const std::vector<std::uint32_t>& frame = window.Frames[0];
    for (int x : { 0, 239 }) {
        EXPECT_EQ(frame[0 * 240 + x], Green) << x;
        EXPECT_EQ(frame[29 * 240 + x], Green) << x;
        EXPECT_EQ(frame[30 * 240 + x], Blue) << x;
        EXPECT_EQ(frame[79 * 240 + x], Blue) << x;
    }
}

TEST_F(TodayScreenTest, AFrameTheWindowCannotShowIsToldOnceAndTriedAgain)
{
    AddItem(u"First", TEST_ITEM, { { u"Color", u"FF0000" }, { u"Height", u"30" } });
    auto screen = StartScreen();
    screen->LoadItems();
    ShownFrames window(1);
    // Two equal failures in a row must give one line on stderr between them and still one frame in
    // the end, so a failure may not end the loop.
    window.Failures = { "cannot update the window (SDL: gone)", "cannot update the window (SDL: gone)" };
    testing::internal::CaptureStderr();
    RunScreen(*screen, window, FollowFiles::No);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "today: cannot update the window (SDL: gone)\n");
    EXPECT_EQ(window.Frames.size(), 1u);
}

} // namespace

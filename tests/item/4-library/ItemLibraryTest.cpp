// The plug-in as the Today screen loads it: its entries, its one item's window, heights
// and timer, and what loading and freeing it leaves behind.
#include "support/ItemFixture.h"
#include "support/PngFile.h"

#include "platform/device.h"
#include "platform/testing.h"
#include "platform/time.h"
#include "platform/window.h"

#include <gtest/gtest.h>

namespace {

using InitializeEntry = HWND (*)(TODAYLISTITEM*, HWND);

std::string SolidPng(std::uint32_t width, std::uint32_t height)
{
    return EncodePng(RgbaPicture(width, height, std::vector<std::uint32_t>(width * height, 0xFF336699)));
}

class ItemLibrary : public ItemFixture {
protected:
    InitializeEntry Entry()
    {
        return reinterpret_cast<InitializeEntry>(GetProcAddressW(Library, MAKEINTRESOURCE(ItemEntryOrdinal)));
    }

    // A client rectangle starts at 0, 0, so its bottom is the height.
    LONG ClientHeight(HWND window)
    {
        RECT client {};
        GetClientRect(window, &client);
        return client.bottom;
    }

    // A skin whose background is 60 pixels high, named "Tall".
    void WriteTallSkin() { WriteSkin(u"Tall", { { "back.png", SolidPng(80, 60) } }, {}); }
};

TEST_F(ItemLibrary, TheEntryMakesAVisibleChildOfTheHostWithIdentifier13)
{
    WriteSettings({ "Skin=Tall" });
    WriteTallSkin();
    Load();
    ASSERT_NE(Initialize(), nullptr);
    EXPECT_TRUE(IsWindow(Item));
    EXPECT_EQ(GetParent(Item), Host);
    EXPECT_EQ(GetWindowLongW(Item, GWL_ID), 13);
    // Compared as a whole, so any further style bit fails the test. The cast makes the signed LONG
    // match the unsigned style constants.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(Item, GWL_STYLE)), WS_CHILD | WS_VISIBLE);
    EXPECT_TRUE(IsWindowVisible(Item));
    RECT place {};
    GetWindowRect(Item, &place);
    EXPECT_EQ(place.left, 0);
    EXPECT_EQ(place.top, 0);
    EXPECT_EQ(place.right, ScreenWidth);
    // Painted at once, over the host's background.
    EXPECT_GE(WatermarkRequests, 1);
    EXPECT_EQ(ScreenPixel(0, 0), WatermarkPixel);
}

// On a desktop the library entry runs under the loader's lock, where the item must neither
// start COM nor ask the window system: it is made at the first entry call, so it reads the
// screen as it is then.
TEST_F(ItemLibrary, TheItemIsMadeAtTheFirstEntryCallAndNotWhenTheLibraryLoads)
{
    WriteSettings({ "Skin=Tall" });
    WriteTallSkin();
    Load();
    Device::SetScreen({ 2 * ScreenWidth, ScreenHeight, 96, 96 });
    TODAYLISTITEM record {};
    Item = Entry()(&record, Host);
    ASSERT_NE(Item, nullptr);
    RECT place {};
    GetWindowRect(Item, &place);
    EXPECT_EQ(place.right, 2 * ScreenWidth);
}

TEST_F(ItemLibrary, DeclaresItselfAwareOfHighResolutionScreens)
{
    Load();
    HRSRC resource = FindResourceW(Library, u"HI_RES_AWARE", u"CEUX");
    ASSERT_NE(resource, nullptr);
    ASSERT_EQ(SizeofResource(Library, resource), sizeof(WORD));
    EXPECT_EQ(*static_cast<const WORD*>(LockResource(LoadResource(Library, resource))), 1);
    EXPECT_EQ(GetProcAddressW(Library, MAKEINTRESOURCE(ItemEntryOrdinal + 1)), nullptr)
        << "the item entry is the only export";
}

// Calls the entry directly with no record, twice within one load. The second window shows what the
// library keeps between calls: the first is made 32 high, the second at the 81 worked out
// meanwhile.
TEST_F(ItemLibrary, ANullRecordMakesNoDifferenceAndALaterCallReplacesTheWindow)
{
    WriteSettings({ "Skin=Tall", "Template=dd", "Font=DejaVu Sans,14", "TopOffset=2", "BottomOffset=3" });
    WriteTallSkin();
    Load();
    HWND first = Entry()(nullptr, Host);
    ASSERT_NE(first, nullptr);
    // Made at the height the item had before its first initialisation.
    EXPECT_EQ(ClientHeight(first), 32);
    // 60 of background, 16 for the line of text and offsets of 2 and 3 make 81.
    EXPECT_EQ(ReportedHeightOf(first), 81);

    HWND second = Entry()(nullptr, Host);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(ClientHeight(second), 81) << "made at the height of the last initialisation";
    EXPECT_EQ(ReportedHeightOf(second), 81) << "the same files give the same height";
    EXPECT_EQ(GetWindowLongW(second, GWL_ID), 13);
}

struct HeightCase {
    const char* Name;
    bool TallSkin; // a background 60 high, else none
    const char* Template;
    // 0 puts the text above the face and 3 below it; the other values in the table put it beside
    // the face.
    int TextPos;
    LONG Height;
};

// The background is 60 high and one line of "DejaVu Sans,14" measures 16 at 96 dpi, with
// 2 above the face and 3 below it.
const HeightCase HeightCases[] = {
    { "stacked above", true, "dd", 0, 81 },
    { "stacked below", true, "dd", 3, 81 },
    { "left", true, "dd", 1, 65 },
    { "right", true, "dd", 2, 65 },
    { "any other side by side", true, "dd", 7, 65 },
    { "two lines beside", true, "dd\\nww", 1, 65 },
    { "two lines above", true, "dd\\nww", 0, 97 },
    { "four lines beside the face are taller", true, "dd\\nww\\nmm\\nyy", 2, 69 },
    { "no template", true, "", 0, 65 },
    { "no template beside", true, "", 1, 65 },
    { "no background", false, "", 0, 37 },
    { "no background and a line", false, "dd", 3, 53 },
};

// Stacked text adds to the height, while text beside the face counts only if it is taller. Two
// lines above give 60 + 32 + 5 = 97; four lines beside give 64, more than the background's 60, so
// 64 + 5 = 69. Without a background the face counts as 32 high, hence 37 with no text and 53 with
// one line.
TEST_F(ItemLibrary, TheHeightFollowsTheLayout)
{
    WriteTallSkin();
    for (const HeightCase& c : HeightCases) {
        SCOPED_TRACE(c.Name);
        WriteSettings({ c.TallSkin ? "Skin=Tall" : "Skin=Missing", std::string("Template=") + c.Template,
            "Font=DejaVu Sans,14", "TextPos=" + std::to_string(c.TextPos), "TopOffset=2", "BottomOffset=3" });
        // Each case loads the library afresh and frees it at the end, so the height kept from one
        // case can't reach the next.
        Load();
        ASSERT_NE(Initialize(), nullptr);
        EXPECT_EQ(ReportedHeight(), c.Height);
        // A second initialisation from the same files gives the same height.
        ASSERT_NE(Initialize(), nullptr);
        EXPECT_EQ(ReportedHeight(), c.Height);
        Unload();
    }
}

TEST_F(ItemLibrary, AtTwiceTheDotsPerInchTheDefaultLengthsDouble)
{
    SetDpi(192);
    WriteSettings({ "Skin=Missing", "Template=" });
    Load();
    HWND item = Entry()(nullptr, Host);
    ASSERT_NE(item, nullptr);
    // Twice the 32 that the item has at 96 dpi. With no skin, no text and no offsets, nothing else
    // adds to it.
    EXPECT_EQ(ClientHeight(item), 64);
    EXPECT_EQ(ReportedHeightOf(item), 64);
    Unload();

    // The library reads the screen anew each time it is loaded.
    SetDpi(96);
    Load();
    item = Entry()(nullptr, Host);
    EXPECT_EQ(ClientHeight(item), 32);
}

// The first query after an initialisation reports the height and answers TRUE; asked again with
// nothing changed, the item answers FALSE, so the host doesn't lay it out again.
TEST_F(ItemLibrary, TheRefreshQueryAnswersOnceForANewHeight)
{
    WriteSettings({ "Skin=Tall", "Template=" });
    WriteTallSkin();
    Load();
    ASSERT_NE(Initialize(), nullptr);
    TODAYLISTITEM record {};
    EXPECT_EQ(QueryRefresh(record), TRUE);
    EXPECT_EQ(record.cyp, 60u);
    EXPECT_EQ(QueryRefresh(record), FALSE);
    // Here the message carries no record in wParam, and the answer must still be 0.
    EXPECT_EQ(SendMessageW(Item, WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0, 0), 0);
}

TEST_F(ItemLibrary, TheTimerRepaintsOnlyWhenTheMinuteChanges)
{
    WriteSettings({ "Skin=Tall", "Template=dd" });
    WriteTallSkin();
    Device::PinClock(MakeTime(2010, 3, 5, 12, 34));
    Load();
    ASSERT_NE(Initialize(), nullptr);
    ASSERT_TRUE(Device::NextTimerDue().has_value());
    // The due time comes nearer while the test runs, so it is checked as a range: at most a second
    // away, and more than half a second. It is measured on the loop's clock, not on the pinned
    // time of day.
    EXPECT_LE(*Device::NextTimerDue() - Device::LoopClock::now(), std::chrono::milliseconds(1000));
    EXPECT_GT(*Device::NextTimerDue() - Device::LoopClock::now(), std::chrono::milliseconds(500));

    // The face was made with the minute one less, so the first tick finds a new minute.
    int paints = WatermarkRequests;
    EXPECT_EQ(SendMessageW(Item, WM_TIMER, 123, 0), 1);
    Pump();
    EXPECT_EQ(WatermarkRequests, paints + 1) << "one paint, and no watermark request from erasing";

    struct Step {
        const char* Name;
        SYSTEMTIME Time;
        WPARAM Timer;
        int Paints;
    };
    // The steps build on each other, as each is compared with the minute painted last. From 12:35
    // to 13:35 an hour passes but the minute is 35 both times, so nothing is painted. Timer 7
    // paints like 123, so the identifier plays no part.
    const Step steps[] = {
        { "the same minute", MakeTime(2010, 3, 5, 12, 34, 40), 123, 0 },
        { "any timer ticks", MakeTime(2010, 3, 5, 12, 35), 7, 1 },
        { "again the same minute", MakeTime(2010, 3, 5, 12, 35, 59), 123, 0 },
        { "an hour later, the same minute", MakeTime(2010, 3, 5, 13, 35), 123, 0 },
        { "the next minute", MakeTime(2010, 3, 5, 13, 36), 123, 1 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        Device::PinClock(step.Time);
        // Read anew for each step, so a wrong count in one doesn't carry over to those after it.
        paints = WatermarkRequests;
        // The answer is 1 whether or not the tick paints.
        EXPECT_EQ(SendMessageW(Item, WM_TIMER, step.Timer, 0), 1);
        Pump();
        EXPECT_EQ(WatermarkRequests, paints + step.Paints);
    }
}

// Compares the live objects after each round with those after the first, so a leak shows in the
// round that makes it.
TEST_F(ItemLibrary, LoadingAndFreeingLeavesNothingBehind)
{
    WriteSettings({ "Skin=Tall", "Template=dd mm, ww" });
    WriteTallSkin();
    WriteDeviceFile(u"\\Program Files\\Ovalmere\\Skins\\Tall\\3.png", SolidPng(10, 20));
    // What the platform makes once, on first use (its stock objects), is there from the
    // first round on.
    Testing::LiveObjects before;
    for (int round = 0; round < 21; ++round) {
        SCOPED_TRACE(round);
        Load();
        // The remainder gives no, one or two initialisations in turn, seven rounds of each. Round
        // 0 therefore loads and frees the library without making a window.
        for (int call = 0; call < round % 3; ++call)
            ASSERT_NE(Initialize(), nullptr);
        // Rounds without an initialisation have no window to tap.
        if (Item) {
            Device::PressStylus(5, 5);
            Pump();
            Device::ReleaseStylus(5, 5);
            Pump();
        }
        Unload();
        // Taken after the library is freed, at the same point where later rounds are compared.
        if (round == 0)
            before = Testing::CountLiveObjects();
        EXPECT_EQ(Testing::CountLiveObjects(), before);
    }
}

TEST_F(ItemLibrary, AHostThatDestroysTheItemWindowFirstLeavesTheItemSound)
{
    WriteSettings({ "Skin=Tall" });
    WriteTallSkin();
    // Counted before loading, so the final comparison covers the load, both windows and the
    // freeing.
    const Testing::LiveObjects before = Testing::CountLiveObjects();
    Load();
    ASSERT_NE(Initialize(), nullptr);
    // Destroyed from outside, as a host might do, so the next initialisation starts with the
    // handle of a window that no longer exists.
    DestroyWindow(Item);
    ASSERT_NE(Initialize(), nullptr) << "a stale window is let go";
    Unload();
    EXPECT_EQ(Testing::CountLiveObjects(), before);
}

} // namespace

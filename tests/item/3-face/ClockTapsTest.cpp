// Taps on the clock item: the frame of the zone under the stylus, and the real programs
// that the zone where it is lifted starts.
#include "FaceFixture.h"

#include "platform/device.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr Pixel OuterFrame = 0x7D7D7D;
constexpr Pixel InnerFrame = 0x5A5A5A;

class ClockTaps : public FaceFixture {
protected:
    void Press(int x, int y)
    {
        Device::PressStylus(x, y);
        Pump();
    }
    void Move(int x, int y)
    {
        Device::MoveStylus(x, y);
        Pump();
    }
    void Release(int x, int y)
    {
        Device::ReleaseStylus(x, y);
        Pump();
    }
    void Tap(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }

    // The face at 12:34 without a date line: the background centred in a band 40 high.
    ExpectedFace PlainFace() const { return Face(45, 70, 2, 12, TwelveThirtyFour); }

    ExpectedFace FramedFace(RECT zone, int pen) const
    {
        ExpectedFace face = PlainFace();
        face.Frame(zone, pen, OuterFrame);
        face.Frame({ zone.left + pen, zone.top + pen, zone.right - pen, zone.bottom - pen }, pen, InnerFrame);
        return face;
    }

    // What was started, once each started program wrote its line; nothing more was
    // started than expected.
    std::vector<std::string> AllLaunches(std::size_t expected)
    {
        EXPECT_EQ(StartedPrograms(), expected);
        return Launches(expected);
    }

    void WriteScripts(std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* name : names)
            WriteLaunchScript(std::u16string(u"\\Scripts\\") + name);
    }
};

TEST_F(ClockTaps, APressedCellHasTwoFramesScaledToTheScreen)
{
    struct Case {
        int Dpi;
        int Pen;
    };
    for (Case c : { Case { 96, 1 }, Case { 192, 2 } }) {
        SCOPED_TRACE(c.Dpi);
        SetDpi(c.Dpi);
        WriteFaceSettings({ "Template=", "Row=3", "Column=3" });
        Start();
        // Cells of 80 × 15; the middle one.
        Press(100, 20);
        ExpectFace(FramedFace({ 80, 15, 160, 30 }, c.Pen));
        Release(100, 20);
        ExpectFace(PlainFace());
        Unload();
    }
}

TEST_F(ClockTaps, TheFrameFollowsTheStylusAndTheReleaseChoosesTheCommand)
{
    WriteScripts({ u"left.sh", u"right.sh" });
    WriteFaceSettings({ "Template=", "CmdLeft=\\Scripts\\left.sh", "CmdRight=\\Scripts\\right.sh" });
    Start();
    Press(10, 20);
    ExpectFace(FramedFace({ 0, 0, 120, 45 }, 1));
    Move(200, 20);
    ExpectFace(FramedFace({ 120, 0, 240, 45 }, 1));
    {
        SCOPED_TRACE("below the item");
        Move(200, 46);
        ExpectFace(PlainFace());
    }
    {
        SCOPED_TRACE("the item's height counts as inside");
        Move(10, 45);
        ExpectFace(FramedFace({ 0, 0, 120, 45 }, 1));
    }
    Release(200, 20);
    ExpectFace(PlainFace());
    EXPECT_EQ(AllLaunches(1), std::vector<std::string> { "right.sh 0" });
}

TEST_F(ClockTaps, LosingTheSelectionClearsTheFrame)
{
    WriteFaceSettings({ "Template=" });
    Start();
    Press(10, 20);
    ExpectFace(FramedFace({ 0, 0, 120, 45 }, 1));
    EXPECT_EQ(SendMessageW(Item, WM_TODAYCUSTOM_LOSTSELECTION, 0, 0), 0);
    Pump();
    ExpectFace(PlainFace());
}

TEST_F(ClockTaps, EachHalfStartsItsCommandWithNoArgumentButItsName)
{
    WriteScripts({ u"left.sh", u"right.sh" });
    WriteFaceSettings({ "Template=", "CmdLeft=\\Scripts\\left.sh", "CmdRight=\\Scripts\\right.sh" });
    Start();
    Tap(10, 20);
    EXPECT_EQ(Launches(1).back(), "left.sh 0");
    Tap(200, 20);
    EXPECT_EQ(Launches(2).back(), "right.sh 0");
    // Lifted left of the item: a large x, the right half.
    Press(10, 20);
    Release(-10, 20);
    EXPECT_EQ(Launches(3).back(), "right.sh 0");
    // Lifted below the item: the half under x.
    Press(200, 20);
    Release(10, 100);
    EXPECT_EQ(AllLaunches(4), (std::vector<std::string> { "left.sh 0", "right.sh 0", "right.sh 0", "left.sh 0" }));
}

TEST_F(ClockTaps, EachGridCellStartsItsOwnCommand)
{
    std::vector<std::string> settings { "Template=", "Row=2", "Column=7" };
    for (int cell = 1; cell <= 14; ++cell) {
        std::u16string name = u"cell" + std::u16string(1, u'a' + cell - 1) + u".sh";
        WriteLaunchScript(u"\\Scripts\\" + name);
        settings.push_back("Tap" + std::to_string(cell) + "=\\Scripts\\cell" + char('a' + cell - 1) + ".sh");
    }
    WriteFaceSettings(settings);
    Start();
    // Cells of 34 × 22 cover x 0 … 237 and y 0 … 43.
    Tap(5, 5);
    EXPECT_EQ(Launches(1).back(), "cella.sh 0");
    Tap(40, 30);
    EXPECT_EQ(Launches(2).back(), "celli.sh 0") << "second row, second column";
    Tap(238, 5); // past the last column: in no cell, not the next row's first one
    Tap(238, 30); // past the last column of the last row
    Tap(10, 44); // below the last row
    Press(10, 10);
    Release(-10, 10); // left of the item
    Press(10, 10);
    Release(10, 100); // below the item
    Tap(237, 43); // the last cell, to show that the ones before launched nothing
    EXPECT_EQ(AllLaunches(3), (std::vector<std::string> { "cella.sh 0", "celli.sh 0", "celln.sh 0" }));
}

TEST_F(ClockTaps, ATapInNoCellShowsNoFrameAndLaunchesNothing)
{
    WriteScripts({ u"one.sh", u"two.sh", u"three.sh", u"four.sh" });
    WriteFaceSettings({ "Template=", "Row=2", "Column=2", "Tap1=\\Scripts\\one.sh", "Tap2=\\Scripts\\two.sh",
        "Tap3=\\Scripts\\three.sh", "Tap4=\\Scripts\\four.sh" });
    Start();
    // Cells of 120 × 22; the first one pressed, the stylus taken off the right edge.
    Press(10, 10);
    ExpectFace(FramedFace({ 0, 0, 120, 22 }, 1));
    Move(250, 10);
    ExpectFace(PlainFace());
    Release(250, 10);
    // Back on a cell, the frame follows the stylus again and marks what the release starts.
    Press(10, 10);
    Move(250, 30);
    Move(200, 30);
    ExpectFace(FramedFace({ 120, 22, 240, 44 }, 1));
    Release(200, 30);
    EXPECT_EQ(AllLaunches(1), std::vector<std::string> { "four.sh 0" });
}

TEST_F(ClockTaps, InAGridLeavingAStripeTheStripeIsInNoCell)
{
    WriteScripts({ u"first.sh", u"eighth.sh" });
    WriteFaceSettings({ "Template=", "Row=2", "Column=7", "Tap1=\\Scripts\\first.sh", "Tap8=\\Scripts\\eighth.sh" });
    Start();
    // Cells of 34 × 22 cover x 0 … 237: a press at 238 frames nothing.
    Press(238, 5);
    ExpectFace(PlainFace());
    Release(238, 5);
    Press(5, 5);
    ExpectFace(FramedFace({ 0, 0, 34, 22 }, 1));
    Release(5, 5);
    EXPECT_EQ(AllLaunches(1), std::vector<std::string> { "first.sh 0" });
}

TEST_F(ClockTaps, ACommandIsOneWholeFileName)
{
    WriteScripts({ u"tool.sh", u"tool.sh -x" });
    WriteFaceSettings({ "Template=", "CmdLeft=\\Scripts\\tool.sh -x", "CmdRight=\\Scripts\\tool.sh;touch pwned" });
    Start();
    Tap(10, 20);
    Tap(200, 20);
    EXPECT_EQ(AllLaunches(1), std::vector<std::string> { "tool.sh -x 0" });
    EXPECT_FALSE(std::filesystem::exists(Root / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ClockTaps, WithoutTapZonesShownTapsStillLaunch)
{
    WriteScripts({ u"left.sh" });
    WriteFaceSettings({ "Template=", "ShowTapZones=0", "CmdLeft=\\Scripts\\left.sh" });
    Start();
    const int paints = WatermarkRequests;
    Press(10, 20);
    Move(20, 20);
    ExpectFace(PlainFace());
    Release(10, 20);
    EXPECT_EQ(WatermarkRequests, paints) << "no frame, no repaint";
    EXPECT_EQ(AllLaunches(1), std::vector<std::string> { "left.sh 0" });
}

TEST_F(ClockTaps, AGridWithoutRoomForItsCellsHasNoZones)
{
    WriteScripts({ u"left.sh", u"cell.sh" });
    // More columns than pixels; and a product of 2^32 cells, which 32 bits would read as 0
    // and take for two halves.
    for (const char* columns : { "Column=241", "Column=65536" }) {
        SCOPED_TRACE(columns);
        WriteFaceSettings({ "Template=", columns, columns[7] == '2' ? "Row=1" : "Row=65536",
            "CmdLeft=\\Scripts\\left.sh", "Tap1=\\Scripts\\cell.sh" });
        Start();
        Press(0, 0);
        ExpectFace(PlainFace());
        Release(0, 0);
        Unload();
    }
    EXPECT_TRUE(AllLaunches(0).empty());
}

} // namespace

/*
 * Feeds stylus input through the Device calls and checks which window gets it, in which
 * coordinates, and whether a press counts as a tap or a hold. A press picks the window, which then
 * keeps the stylus until it is lifted or the window is destroyed. SHRecognizeGesture runs while
 * WM_LBUTTONDOWN is being handled, so it has to look ahead at input still queued or wait for more.
 * The hold time is therefore chosen per test: long where a lift or a move should decide, short
 * where time should.
 */
#include "WindowFixture.h"

#include "platform/device.h"
#include "platform/shell.h"

#include <thread>

namespace {

class Stylus : public WindowFixture {
protected:
    // The base SetUp runs before any window is made. On the screen the item covers 20-240 by
    // 100-160 and the inner child 200-240 by 100-140. Pump and the clear drop what creation
    // caused, so each test starts with an empty log.
    void SetUp() override
    {
        WindowFixture::SetUp();
        Host = CreateTop({ 0, 0, 240, 320 });
        Item = CreateChild(Host, { 20, 100, 240, 160 });
        Inner = CreateChild(Item, { 180, 0, 220, 40 });
        Hidden = CreateChild(Host, { 0, 200, 240, 240 }, 0, WS_CHILD);
        Pump();
        Messages.clear();
    }

    std::vector<Received> StylusMessages() const { return Log({ WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP }); }

    // Reads the halves as unsigned 16-bit numbers, so a negative coordinate comes out as 65536
    // plus its value.
    static std::pair<WORD, WORD> Point(const Received& r) { return { LOWORD(r.LParam), HIWORD(r.LParam) }; }

    // Recognises the gesture in every WM_LBUTTONDOWN, as an item does.
    void RecogniseGestures()
    {
        Handlers[WM_LBUTTONDOWN] = [this](const Received& r) {
            // The point is the press in the window's own coordinates. SHRG_RETURNCMD asks for the
            // result as the return value: GN_CONTEXTMENU for a hold, 0 for a tap.
            SHRGINFO info { sizeof(SHRGINFO), r.Window, { LOWORD(r.LParam), HIWORD(r.LParam) }, SHRG_RETURNCMD };
            Gestures.push_back(SHRecognizeGesture(&info));
            return LRESULT { 0 };
        };
    }

    HWND Host = nullptr;
    HWND Item = nullptr;
    HWND Inner = nullptr;
    HWND Hidden = nullptr;
    std::vector<DWORD> Gestures;
};

} // namespace

TEST_F(Stylus, APressGoesToTheDeepestShownWindowUnderIt)
{
    // X and Y are the press less the target's corner on the screen: (210, 110) less the inner
    // child's (200, 100) is (10, 10), and (30, 150) less the item's (20, 100) is (10, 50).
    struct Case {
        POINT At;
        HWND* Target;
        WORD X, Y;
    } cases[] = {
        { { 210, 110 }, &Inner, 10, 10 }, { { 30, 150 }, &Item, 10, 50 }, { { 5, 110 }, &Host, 5, 110 },
        { { 10, 210 }, &Host, 10, 210 }, // the hidden child lets it through
    };
    for (const Case& c : cases) {
        Messages.clear();
        Device::PressStylus(c.At.x, c.At.y);
        Device::ReleaseStylus(c.At.x, c.At.y);
        Pump();
        std::vector<Received> got = StylusMessages();
        ASSERT_EQ(got.size(), 2u) << c.At.x << "," << c.At.y;
        EXPECT_EQ(got[0].Window, *c.Target);
        EXPECT_EQ(got[0].Message, static_cast<UINT>(WM_LBUTTONDOWN));
        EXPECT_EQ(got[0].WParam, MK_LBUTTON);
        EXPECT_EQ(Point(got[0]), (std::pair<WORD, WORD> { c.X, c.Y }));
        EXPECT_EQ(got[1].Window, *c.Target);
        EXPECT_EQ(got[1].Message, static_cast<UINT>(WM_LBUTTONUP));
        EXPECT_EQ(got[1].WParam, 0u);
    }
}

TEST_F(Stylus, ThePressedWindowKeepsTheStylusSoPointsOutsideReadAsLargeNumbers)
{
    Device::PressStylus(30, 110);
    Device::MoveStylus(10, 120); // left of the item
    Device::MoveStylus(30, 90); // above it
    Device::ReleaseStylus(10, 400); // off the screen
    Pump();
    std::vector<Received> got = StylusMessages();
    ASSERT_EQ(got.size(), 4u);
    for (const Received& r : got)
        EXPECT_EQ(r.Window, Item);
    EXPECT_EQ(Point(got[0]), (std::pair<WORD, WORD> { 10, 10 }));
    // The item's corner is (20, 100), so the move to (10, 120) is (-10, 20), and -10 reads as
    // 65526. The release at (10, 400) gives (65526, 300) in the same way.
    EXPECT_EQ(Point(got[1]), (std::pair<WORD, WORD> { 65526, 20 }));
    EXPECT_EQ(got[1].WParam, MK_LBUTTON);
    EXPECT_EQ(Point(got[2]), (std::pair<WORD, WORD> { 10, 65526 }));
    EXPECT_EQ(Point(got[3]), (std::pair<WORD, WORD> { 65526, 300 }));
}

TEST_F(Stylus, MovesWhileUpAndPressesOnNothingAreDropped)
{
    Device::MoveStylus(30, 110);
    // x = 300 lies to the right of the host, so no window takes the press. The move and release
    // that follow are over the item, yet are dropped because nothing holds the stylus.
    Device::PressStylus(300, 110);
    Device::MoveStylus(30, 110);
    Device::ReleaseStylus(30, 110);
    Pump();
    EXPECT_TRUE(StylusMessages().empty());
}

TEST_F(Stylus, ThePressedWindowsDestructionEndsItsHold)
{
    Device::PressStylus(210, 110);
    Pump();
    DestroyWindow(Inner);
    Messages.clear();
    // This point is over the item, but a hold that ended with its window isn't passed on to the
    // window below.
    Device::MoveStylus(30, 110);
    Device::ReleaseStylus(30, 110);
    Pump();
    EXPECT_TRUE(StylusMessages().empty());
}

TEST_F(Stylus, AGestureIsATapWhenTheStylusIsLiftedOrMovesAwayAndTheInputStaysQueued)
{
    // Five seconds is too long for either press to become a hold. The first moves 4 each way,
    // within the allowed 5, and ends with the lift; the second moves 6 down and ends with that
    // move.
    Device::SetGestureSettings({ std::chrono::milliseconds(5000), 5 });
    RecogniseGestures();
    Device::PressStylus(30, 110);
    Device::MoveStylus(34, 114);
    Device::ReleaseStylus(34, 114);
    Device::PressStylus(30, 110);
    Device::MoveStylus(30, 116);
    Device::ReleaseStylus(30, 116);
    Pump();
    EXPECT_EQ(Gestures, (std::vector<DWORD> { 0, 0 }));
    // The recogniser looked at the moves and lifts while handling each press; they must still
    // reach the window afterwards, in the order they were made.
    std::vector<UINT> order;
    for (const Received& r : StylusMessages())
        order.push_back(r.Message);
    EXPECT_EQ(order,
        (std::vector<UINT> { WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP }));
}

TEST_F(Stylus, AGestureIsAHoldWhenTheStylusStaysDown)
{
    Device::SetGestureSettings({ std::chrono::milliseconds(30), 5 });
    RecogniseGestures();
    Device::PressStylus(30, 110);
    // Three each way stays within the 5 allowed, and no lift follows, so the 30 milliseconds run
    // out and make it a hold.
    Device::MoveStylus(33, 107);
    Pump();
    EXPECT_EQ(Gestures, (std::vector<DWORD> { GN_CONTEXTMENU }));
    EXPECT_EQ(StylusMessages().size(), 2u) << "the small move still reaches the window";
}

TEST_F(Stylus, AGestureWaitsForTheStylusToBeLifted)
{
    Device::SetGestureSettings({ std::chrono::milliseconds(60000), 5 });
    RecogniseGestures();
    Device::PressStylus(30, 110);
    std::thread lift([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Device::ReleaseStylus(30, 110);
    });
    // Returns once the other thread has lifted the stylus, since the press handler waits inside
    // it. With a minute's hold time, just the lift can end the gesture this soon.
    Pump();
    lift.join();
    EXPECT_EQ(Gestures, (std::vector<DWORD> { 0 }));

    // A host that reads its own input feeds it from its waiter.
    Gestures.clear();
    int waited = 0;
    Device::SetInputWaiter([&](std::optional<Device::LoopClock::time_point> until) {
        EXPECT_TRUE(until.has_value()) << "the hold ends at a known time";
        // The first call returns without any input, so the recogniser must go back to waiting
        // rather than take the return for an answer.
        if (++waited == 2)
            Device::ReleaseStylus(30, 110);
    });
    Device::PressStylus(30, 110);
    MSG message;
    // Takes the press off the queue for dispatch; the lift doesn't exist yet and is made by the
    // waiter while the press is being handled.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&message);
    EXPECT_EQ(Gestures, (std::vector<DWORD> { 0 }));
    EXPECT_EQ(waited, 2);
}

TEST_F(Stylus, AGestureNeedsAPressAndAGoodRecord)
{
    SHRGINFO info { sizeof(SHRGINFO), Item, { 10, 10 }, SHRG_RETURNCMD };
    EXPECT_EQ(SHRecognizeGesture(&info), 0u) << "the stylus is up";
    Device::PressStylus(30, 110);
    MSG message;
    // The press is taken but not dispatched, so the stylus counts as down and the calls below can
    // be made directly.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    // With no hold time a good record is answered as a hold at once, so the 0 from each bad one is
    // a refusal and not a tap.
    Device::SetGestureSettings({ std::chrono::milliseconds(0), 5 });
    // In turn: a wrong structure size, the missing SHRG_RETURNCMD flag, and a handle that belongs
    // to no window.
    SHRGINFO bad[] = {
        { 20, Item, { 10, 10 }, SHRG_RETURNCMD },
        { sizeof(SHRGINFO), Item, { 10, 10 }, 0 },
        { sizeof(SHRGINFO), reinterpret_cast<HWND>(12345), { 10, 10 }, SHRG_RETURNCMD },
    };
    for (SHRGINFO& b : bad)
        EXPECT_EQ(SHRecognizeGesture(&b), 0u);
    EXPECT_EQ(SHRecognizeGesture(&info), GN_CONTEXTMENU);
}

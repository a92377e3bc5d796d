/*
 * Checks in what order the message calls hand out posted messages, input, paints and timers, and
 * how they wait when there is nothing to hand out. Handlers sets the answer for a message number,
 * and Log lists what the window procedures received. Timers run on Device::LoopClock, which one
 * test moves on by hand while others let real time pass. Tests about waiting call Pump first, so
 * the new window's own messages are out of the way and GetMessageW really has to wait.
 */
#include "WindowFixture.h"

#include "platform/device.h"

#include <thread>

namespace {

class MessageLoop : public WindowFixture { };

} // namespace

TEST_F(MessageLoop, PostedMessagesComeFirstThenPaintThenTimersAndQuitEndsTheLoop)
{
    HWND window = CreateTop({ 0, 0, 10, 10 });
    PostMessageW(window, WM_USER + 1, 1, 2);
    PostMessageW(window, WM_USER + 2, 3, 4);
    SetTimer(window, 42, 10, nullptr);
    // Killing the timer keeps WM_TIMER to one entry in the order. The 7 comes back in the wParam
    // of WM_QUIT.
    Handlers[WM_TIMER] = [](const Received& r) {
        KillTimer(r.Window, 42);
        PostQuitMessage(7);
        return LRESULT { 0 };
    };
    MSG message;
    std::vector<UINT> order;
    BOOL result;
    // GetMessageW answers 0 for WM_QUIT and -1 for an error. The loop ends on both, and the check
    // for 0 below tells them apart.
    while ((result = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        order.push_back(message.message);
        if (message.message == WM_TIMER) {
            EXPECT_EQ(message.wParam, 42u);
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(order, (std::vector<UINT> { WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER }));
    std::vector<Received> posted = Log({ WM_USER + 1 });
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].WParam, 1u);
    EXPECT_EQ(posted[0].LParam, 2);
}

TEST_F(MessageLoop, PeekCanLeaveAMessageAndFilterByWindowAndNumber)
{
    HWND first = CreateTop({ 0, 0, 10, 10 }, 0);
    HWND second = CreateTop({ 0, 0, 10, 10 }, 0);
    PostMessageW(first, WM_USER, 0, 0);
    PostMessageW(second, WM_USER + 5, 0, 0);
    MSG message;
    // Looking without removing must leave the message for first in the queue, where the filter by
    // number finds it further down.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.hwnd, first);
    ASSERT_TRUE(PeekMessageW(&message, second, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 5);
    // WM_USER is still queued but lies just below the range, and WM_USER + 5 has been taken, so
    // nothing matches.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_USER + 1, WM_USER + 9, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(message.hwnd, first);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoop, SendMessageCallsTheProcedureAtOnce)
{
    HWND window = CreateTop({ 0, 0, 10, 10 });
    Handlers[WM_USER] = [](const Received& r) { return static_cast<LRESULT>(r.WParam + r.LParam); };
    EXPECT_EQ(SendMessageW(window, WM_USER, 40, 2), 42);
    // The same arguments passed straight to DefWindowProcW bypass the handler, so there is no sum
    // but 0.
    EXPECT_EQ(DefWindowProcW(window, WM_USER, 40, 2), 0);
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window)) << "DefWindowProc destroys a window on WM_CLOSE";
}

TEST_F(MessageLoop, TimersComeWhenDueOnceEvenWhenLateAndDieWithTheirWindow)
{
    HWND window = CreateTop({ 0, 0, 10, 10 }, 0);
    EXPECT_FALSE(Device::NextTimerDue().has_value());
    // Read ahead of SetTimer, so the due time can't lie earlier than this plus 20 milliseconds.
    auto before = Device::LoopClock::now();
    EXPECT_EQ(SetTimer(window, 5, 20, nullptr), 5u);
    ASSERT_TRUE(Device::NextTimerDue().has_value());
    EXPECT_GE(*Device::NextTimerDue(), before + std::chrono::milliseconds(20));
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) << "not due yet";

    // Moves the clock on instead of sleeping: 100 milliseconds span five intervals of 20. The next
    // due time must then lie beyond the moved clock, or the timer would come again at once.
    Device::AdvanceLoopClock(Device::LoopClock::now() + std::chrono::milliseconds(100));
    Pump();
    EXPECT_EQ(Log({ WM_TIMER }).size(), 1u) << "five missed intervals make one WM_TIMER";
    EXPECT_GT(*Device::NextTimerDue(), Device::LoopClock::now());

    // An id of 0 asks the call to choose one, and the answer is the id to use afterwards. This
    // timer is still running when the window is destroyed, so the empty due time at the end shows
    // that it went too.
    EXPECT_EQ(SetTimer(window, 0, 1000, nullptr), 1u);
    EXPECT_TRUE(KillTimer(window, 5));
    EXPECT_FALSE(KillTimer(window, 5));
    // A timer procedure is refused with 0 and an error code.
    EXPECT_EQ(SetTimer(window, 6, 10, [](HWND, UINT, UINT_PTR, DWORD) {}), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    DestroyWindow(window);
    EXPECT_FALSE(Device::NextTimerDue().has_value());
}

TEST_F(MessageLoop, GetMessageWaitsThroughTheHostsWaiter)
{
    HWND window = CreateTop({ 0, 0, 100, 100 });
    Pump();
    // Much too far off to come due during the test; it is there to give the waiter a time to be
    // told.
    SetTimer(window, 1, 60000, nullptr);
    std::vector<std::optional<Device::LoopClock::time_point>> waits;
    // The press is made from inside the wait, so GetMessageW finds it when the waiter returns, and
    // one wait is enough.
    Device::SetInputWaiter([&](std::optional<Device::LoopClock::time_point> until) {
        waits.push_back(until);
        Device::PressStylus(5, 5);
    });
    MSG message;
    ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_LBUTTONDOWN));
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0], Device::NextTimerDue()) << "the waiter is told when the timer is due";
}

TEST_F(MessageLoop, InputFromAnotherThreadEndsTheWait)
{
    HWND window = CreateTop({ 0, 0, 100, 100 });
    Pump();
    std::thread input([] {
        // Gives the main thread time to be waiting in GetMessageW before the press arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Device::PressStylus(5, 5);
    });
    MSG message;
    std::uint64_t waitsBefore = Device::IdleWaits();
    ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), 1);
    input.join();
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_LBUTTONDOWN));
    // A loop that polled through the 50 milliseconds would count far more than two waits.
    EXPECT_LE(Device::IdleWaits() - waitsBefore, 2u);
}

// NOTE: This takes three seconds: it runs a one-second timer three times.
TEST_F(MessageLoop, AOneSecondTimerWakesTheLoopOncePerTick)
{
    HWND window = CreateTop({ 0, 0, 10, 10 });
    Pump();
    SetTimer(window, 1, 1000, nullptr);
    std::uint64_t waitsBefore = Device::IdleWaits();
    int ticks = 0;
    MSG message;
    while (ticks < 3 && GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The comparison adds 1 for a WM_TIMER and 0 for other messages.
        ticks += message.message == WM_TIMER;
        DispatchMessageW(&message);
    }
    // Each wait ends when the next tick is due; a loop that spun would wait far more often.
    std::uint64_t waits = Device::IdleWaits() - waitsBefore;
    EXPECT_GE(waits, 3u);
    EXPECT_LE(waits, 4u);
}

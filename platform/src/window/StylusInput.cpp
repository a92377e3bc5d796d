// Stylus events turned into mouse messages: a press goes to the window under it, which then
// holds the stylus for every move until the release.
#include "StylusInput.h"
#include "MessageQueue.h"
#include "Window.h"

using namespace Platform;

namespace Platform {

// Carries stylus events from any thread to the loop's thread and turns them into mouse messages
// there. Push appends under the lock and wakes the waiter. TakeMessage peeks at the front event,
// Route picks its window without changing anything, and Commit updates the press state once the
// event leaves the queue. Lock guards the queue and the push count; the press state has no lock
// and belongs to the loop's thread.
StylusInput& StylusInput::The()
{
    static StylusInput input;
    return input;
}

void StylusInput::Push(StylusAction action, POINT point)
{
    {
        std::lock_guard guard(Lock);
        // Stamped on arrival, so a message taken late still carries the time of the touch.
        Queue.push_back({ action, point, Device::LoopClock::now() });
        Queued.store(Queue.size(), std::memory_order_release);
        // Counts pushes and never goes down when events are taken, so a changed count means new
        // input even if the queue is empty again.
        ++Pushed;
    }
    Arrived.notify_all();
}

std::uint64_t StylusInput::PushCount()
{
    std::lock_guard guard(Lock);
    return Pushed;
}

void StylusInput::WaitForInput(std::uint64_t seenCount, std::optional<Device::LoopClock::time_point> until)
{
    std::unique_lock guard(Lock);
    // Compared under the lock: if the caller saw 4 and a push has since made it 5, the wait ends
    // at once. A spurious wake-up finds the count unchanged and sleeps on.
    auto arrived = [&] { return Pushed != seenCount; };
    if (until)
        Arrived.wait_until(guard, *until, arrived);
    else
        Arrived.wait(guard, arrived);
}

std::optional<StylusInput::Delivery> StylusInput::Route(const StylusEvent& event) const
{
    switch (event.Action) {
    case StylusAction::Press:
        if (HWND target = WindowAt(event.Point))
            return Delivery { target, WM_LBUTTONDOWN, MK_LBUTTON };
        return std::nullopt;
    case StylusAction::Move:
        // A move with no press, or whose window is gone, has no receiver; there are no hover
        // messages.
        if (Down && LiveWindow(Capture))
            return Delivery { Capture, WM_MOUSEMOVE, MK_LBUTTON };
        return std::nullopt;
    case StylusAction::Release:
        if (Down && LiveWindow(Capture))
            return Delivery { Capture, WM_LBUTTONUP, 0 };
        return std::nullopt;
    }
    return std::nullopt;
}

void StylusInput::Commit(const StylusEvent& event, const std::optional<Delivery>& delivery)
{
    Last = event.Point;
    if (event.Action == StylusAction::Press) {
        Down = true;
        // A press on no window still sets Down but leaves no capture, so its moves and release are
        // dropped too, even if they pass over a window.
        Capture = delivery ? delivery->Window : nullptr;
        PressTime = event.Time;
    } else if (event.Action == StylusAction::Release) {
        Down = false;
        Capture = nullptr;
    }
}

bool StylusInput::TakeMessage(MSG& message, const MessageFilter& filter, bool remove)
{
    for (;;) {
        std::optional<StylusEvent> head = TakeFront(false);
        if (!head)
            return false;
        std::optional<Delivery> delivery = Route(*head);
        if (!delivery) {
            TakeFront(true);
            // Done even when remove is false: a dropped event must still update the last point,
            // and a dropped release must still end the press.
            Commit(*head, delivery);
            continue;
        }
        // Events behind the front one are not searched, which keeps their order. With a move in
        // front, a filter for WM_LBUTTONUP alone gets nothing, even if the release is already
        // queued.
        if (!filter.Accepts(delivery->Window, delivery->Message))
            return false;
        if (remove) {
            TakeFront(true);
            Commit(*head, delivery);
        }
        message = { delivery->Window, delivery->Message, delivery->KeyFlags,
            ClientPointParam(delivery->Window, head->Point), MessageTime(head->Time), head->Point };
        return true;
    }
}

std::optional<StylusEvent> StylusInput::TakeFront(bool remove)
{
    // A push missed by this unlocked look is found on the next one, and the push count keeps the
    // loop from sleeping through it.
    if (Queued.load(std::memory_order_acquire) == 0)
        return std::nullopt;
    std::lock_guard guard(Lock);
    if (Queue.empty())
        return std::nullopt;
    StylusEvent front = Queue.front();
    if (remove) {
        Queue.pop_front();
        Queued.store(Queue.size(), std::memory_order_release);
    }
    return front;
}

std::vector<StylusEvent> StylusInput::Pending()
{
    std::lock_guard guard(Lock);
    return { Queue.begin(), Queue.end() };
}

std::optional<StylusPress> StylusInput::CurrentPress() const
{
    if (!Down || !LiveWindow(Capture))
        return std::nullopt;
    return StylusPress { Capture, PressTime };
}

void StylusInput::WindowDestroyed(HWND window)
{
    // Down stays set, so the rest of this press is dropped instead of going to another window.
    if (Capture == window)
        Capture = nullptr;
}

LPARAM ClientPointParam(HWND handle, POINT screenPoint)
{
    Window* window = LiveWindow(handle);
    RECT rect = window ? ScreenRect(*window) : RECT {};
    // Two's complement: a point left of or above the window reads as a large number.
    auto x = static_cast<WORD>(static_cast<DWORD>(screenPoint.x) - static_cast<DWORD>(rect.left));
    auto y = static_cast<WORD>(static_cast<DWORD>(screenPoint.y) - static_cast<DWORD>(rect.top));
    // x is the low word and y the high one. For a window at (100, 50), the screen point (90, 70)
    // gives x = 65526, which is -10 in 16 bits, and y = 20.
    return MAKELPARAM(x, y);
}
} // namespace Platform

namespace Device {

void PressStylus(int x, int y)
{
    StylusInput::The().Push(StylusAction::Press, { x, y });
}

void MoveStylus(int x, int y)
{
    StylusInput::The().Push(StylusAction::Move, { x, y });
}

void ReleaseStylus(int x, int y)
{
    StylusInput::The().Push(StylusAction::Release, { x, y });
}

} // namespace Device

// Stylus input: events queued by the device (from any thread) and turned into messages
// by the loop's thread, with the window that holds the stylus from press to release.
#pragma once

#include "MessageFilter.h"
#include "platform/device.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace Platform {

enum class StylusAction { Press, Move, Release };

struct StylusEvent {
    StylusAction Action;
    POINT Point; // screen coordinates
    Device::LoopClock::time_point Time;
};

// The press that is holding the stylus now.
struct StylusPress {
    HWND Window;
    Device::LoopClock::time_point Time;
};

class StylusInput {
public:
    static StylusInput& The();

    // Any thread.
    void Push(StylusAction action, POINT point);
    std::uint64_t PushCount();
    // Returns when input newer than seenCount was pushed, or at until.
    void WaitForInput(std::uint64_t seenCount, std::optional<Device::LoopClock::time_point> until);

    // The loop's thread only.
    bool TakeMessage(MSG& message, const MessageFilter& filter, bool remove);
    std::vector<StylusEvent> Pending();
    std::optional<StylusPress> CurrentPress() const;
    POINT LastPoint() const { return Last; }
    void WindowDestroyed(HWND window);

private:
    StylusInput() = default;

    struct Delivery {
        HWND Window;
        UINT Message;
        WPARAM KeyFlags;
    };
    // Where an event goes, or none when it has nowhere to go and is dropped.
    std::optional<Delivery> Route(const StylusEvent& event) const;
    void Commit(const StylusEvent& event, const std::optional<Delivery>& delivery);
    std::optional<StylusEvent> TakeFront(bool remove);

    std::mutex Lock;
    std::condition_variable Arrived;
    std::deque<StylusEvent> Queue;
    // The queue's length, set under the lock, so that the loop looks at an empty queue
    // (nearly every time it looks) without taking the lock.
    std::atomic<std::size_t> Queued { 0 };
    std::uint64_t Pushed = 0;

    bool Down = false;
    HWND Capture = nullptr;
    Device::LoopClock::time_point PressTime {};
    POINT Last {};
};

// The 16-bit client coordinates of a screen point, packed as stylus messages carry them.
LPARAM ClientPointParam(HWND window, POINT screenPoint);

} // namespace Platform

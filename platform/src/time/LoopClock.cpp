// The loop's steady clock, which tests move on instead of waiting.
#include "platform/device.h"

#include <atomic>
#include <ctime>

namespace {

// Only the loop's thread moves the clock on, but stylus input read on another thread
// stamps its events with it.
std::atomic<Device::LoopClock::duration::rep> Advanced { 0 };

} // namespace

namespace Device {

LoopClock::time_point LoopClock::now()
{
    // The steady clock that std::chrono::steady_clock reads, asked of the C library: a timer
    // that wakes an idle loop then runs no code of the C++ library's, whose pages are cold
    // after a second.
    timespec steady {};
    clock_gettime(CLOCK_MONOTONIC, &steady);
    auto since = std::chrono::seconds(steady.tv_sec) + std::chrono::nanoseconds(steady.tv_nsec);
    return time_point(since + duration(Advanced.load(std::memory_order_relaxed)));
}

void AdvanceLoopClock(LoopClock::time_point to)
{
    auto now = LoopClock::now();
    if (to > now)
        Advanced.fetch_add((to - now).count(), std::memory_order_relaxed);
}

} // namespace Device

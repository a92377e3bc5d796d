#include "platform/device.h"

#include <atomic>

namespace {

// Only the loop's thread moves the clock on, but stylus input read on another thread
// stamps its events with it.
std::atomic<Device::LoopClock::duration::rep> Advanced { 0 };

} // namespace

namespace Device {

LoopClock::time_point LoopClock::now()
{
    auto steady = std::chrono::steady_clock::now().time_since_epoch();
    return time_point(steady + duration(Advanced.load(std::memory_order_relaxed)));
}

void AdvanceLoopClock(LoopClock::time_point to)
{
    auto now = LoopClock::now();
    if (to > now)
        Advanced.fetch_add((to - now).count(), std::memory_order_relaxed);
}

} // namespace Device

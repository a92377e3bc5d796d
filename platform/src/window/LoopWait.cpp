// The loop's wait: the host's waiter when it set one, else the stylus input's own; counted,
// so that tests see the loop go idle.
#include "LoopWait.h"
#include "StylusInput.h"

using namespace Platform;

namespace {

// Built on first use, and empty until a host sets one.
Device::InputWaiter& Waiter()
{
    static Device::InputWaiter waiter;
    return waiter;
}

std::uint64_t Waits = 0;

} // namespace

namespace Platform {

void WaitForInput(std::uint64_t seenInput, std::optional<Device::LoopClock::time_point> until)
{
    ++Waits;
    if (Waiter())
        Waiter()(until);
    else
        StylusInput::The().WaitForInput(seenInput, until);
}
} // namespace Platform

namespace Device {

void SetInputWaiter(InputWaiter waiter)
{
    Waiter() = std::move(waiter);
}

std::uint64_t IdleWaits()
{
    return Waits;
}

} // namespace Device

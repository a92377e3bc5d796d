/*
 * Joins the connection, the quit signals and one replaceable descriptor in a single epoll wait,
 * each under its own bit. Wait reports the connection directly but stores the other descriptor's
 * bit for TakeReadable. A quit signal only ends the sleep; QuitCaught tells of it.
 */
#include "DisplayWait.h"

namespace {

// What ReadyWait answers for each descriptor.
constexpr std::uint32_t ConnectionBit = 1;
constexpr std::uint32_t SignalBit = 2;
constexpr std::uint32_t OtherBit = 4;

} // namespace

std::unique_ptr<DisplayWait> DisplayWait::Open(int connection)
{
    std::unique_ptr<DisplayWait> wait(new DisplayWait);
    wait->Signals = QuitSignals::Catch();
    wait->Waiting = ReadyWait::Open();
    if (!wait->Signals || !wait->Waiting || !wait->Waiting->Add(connection, ConnectionBit)
        || !wait->Waiting->Add(wait->Signals->Descriptor(), SignalBit))
        return nullptr;
    return wait;
}

bool DisplayWait::Wait(std::optional<Device::LoopClock::time_point> until)
{
    std::uint32_t ready = Waiting->Wait(MillisecondsUntil(until));
    // Adds to the flag, never clears it: a wake-up for the connection alone must not lose an
    // earlier one.
    OtherReadable = OtherReadable || (ready & OtherBit) != 0;
    return (ready & ConnectionBit) != 0;
}

void DisplayWait::WakeOnReadable(int descriptor)
{
    if (Other >= 0)
        Waiting->Remove(Other);
    Other = descriptor;
    // One the wait can't take is not followed.
    if (Other >= 0 && !Waiting->Add(Other, OtherBit))
        Other = -1;
}

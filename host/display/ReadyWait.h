// Waits until one of a few descriptors is readable, through one epoll descriptor that it
// owns. Unlike poll(2) of the same descriptors, a wake-up that finds none of them readable
// (a timer's, once a second) doesn't ask each of them again: that asking, on cold memory,
// was a tenth of what an idle second of `today run` cost.
#pragma once

#include "platform/device.h"

#include <cstdint>
#include <memory>
#include <optional>

// Milliseconds until then for a wait, rounded up so that a wait never ends early; -1
// without a moment, as epoll and SDL take it.
int MillisecondsUntil(std::optional<Device::LoopClock::time_point> until);

class ReadyWait {
public:
    // Null, with errno set, when epoll can't be had.
    static std::unique_ptr<ReadyWait> Open();
    ~ReadyWait();
    ReadyWait(const ReadyWait&) = delete;
    ReadyWait& operator=(const ReadyWait&) = delete;

    // From now on Wait answers with bit when the descriptor is readable. False when the
    // kernel refused it.
    bool Add(int descriptor, std::uint32_t bit);
    // Stops following the descriptor (one closed meanwhile is already gone).
    void Remove(int descriptor);

    // Sleeps until a descriptor is readable or milliseconds passed (-1: without a limit).
    // The bits of those readable; 0 when the time ran out or a signal came.
    std::uint32_t Wait(int milliseconds);

private:
    explicit ReadyWait(int descriptor)
        : Descriptor(descriptor)
    {
    }

    int Descriptor;
};

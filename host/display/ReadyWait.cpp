/*
 * Wraps epoll so that each descriptor carries a bit chosen by the caller, and one wait answers
 * with the bits of those ready, combined.
 */
#include "ReadyWait.h"

#include <algorithm>
#include <chrono>
#include <sys/epoll.h>
#include <unistd.h>

int MillisecondsUntil(std::optional<Device::LoopClock::time_point> until)
{
    if (!until)
        return -1;
    // With 0.2 ms left this gives 1; rounded down to 0, the caller would spin until the moment
    // came.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Device::LoopClock::now()).count();
    // A moment already past gives 0, since a negative count would mean no limit; the upper bound
    // keeps the value within int.
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, 1 << 30));
}

std::unique_ptr<ReadyWait> ReadyWait::Open()
{
    int descriptor = epoll_create1(EPOLL_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    return std::unique_ptr<ReadyWait>(new ReadyWait(descriptor));
}

ReadyWait::~ReadyWait()
{
    close(Descriptor);
}

bool ReadyWait::Add(int descriptor, std::uint32_t bit)
{
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.u32 = bit;
    return epoll_ctl(Descriptor, EPOLL_CTL_ADD, descriptor, &event) == 0;
}

void ReadyWait::Remove(int descriptor)
{
    epoll_ctl(Descriptor, EPOLL_CTL_DEL, descriptor, nullptr);
}

std::uint32_t ReadyWait::Wait(int milliseconds)
{
    constexpr int Most = 8;
    epoll_event ready[Most];
    int count = epoll_wait(Descriptor, ready, Most, milliseconds);
    std::uint32_t bits = 0;
    // On failure or a signal count is -1, so the loop is skipped and 0 is returned.
    for (int i = 0; i < count; ++i)
        bits |= ready[i].data.u32;
    return bits;
}

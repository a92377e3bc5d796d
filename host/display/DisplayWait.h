// What a back end on a display's connection waits for: the connection, the quit signals
// (QuitSignals, caught while this lives) and one other descriptor that the screen follows
// (ScreenBackend::WakeOnReadable), through one epoll descriptor (ReadyWait).
#pragma once

#include "QuitSignals.h"
#include "ReadyWait.h"

#include <memory>
#include <optional>
#include <utility>

class DisplayWait {
public:
    // Null, with errno set, when the signals or epoll can't be had.
    static std::unique_ptr<DisplayWait> Open(int connection);

    // Sleeps until the connection or the other descriptor is readable, a quit signal came,
    // or until; true when the connection has something to read.
    bool Wait(std::optional<Device::LoopClock::time_point> until);
    // Follows this descriptor (-1: none) in place of the one before.
    void WakeOnReadable(int descriptor);
    // True when that descriptor may have become readable since the last call.
    bool TakeReadable() { return std::exchange(OtherReadable, false); }
    bool QuitCaught() const { return Signals->Caught(); }

private:
    DisplayWait() = default;

    std::unique_ptr<QuitSignals> Signals;
    std::unique_ptr<ReadyWait> Waiting;
    int Other = -1;
    bool OtherReadable = true;
};

// Where the device's screen is shown, and where its stylus input comes from: a window on
// the display, or a PNG file. Both run the same Today screen.
#pragma once

#include "Result.h"

#include "platform/device.h"

#include <optional>

class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;

    // Shows the device's screen as it is now (device.h's ScreenPixels). Fails with a
    // one-line reason why it could not.
    virtual Result<void> Show() = 0;

    // Returns at until (none: whenever input comes) or as soon as input came, which it has
    // fed to the device's stylus (device.h's PressStylus and the others) by then.
    virtual void WaitForInput(std::optional<Device::LoopClock::time_point> until) = 0;

    // From now on WaitForInput also returns as soon as the descriptor is readable (-1: no
    // descriptor), so that the screen can follow something besides input and timers.
    virtual void WakeOnReadable(int descriptor) = 0;

    // True when that descriptor may have become readable since the last call (always,
    // where the back end can't tell), so that it is read only when there is something.
    virtual bool TakeReadable() = 0;

    // True once the user asked to end.
    virtual bool QuitRequested() const = 0;
};

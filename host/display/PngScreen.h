// The headless back end: the screen is shown by writing it to a PNG file, and no input
// comes but what the snapshot feeds itself.
#pragma once

#include "ScreenBackend.h"

#include <filesystem>

class PngScreen : public ScreenBackend {
public:
    explicit PngScreen(std::filesystem::path file)
        : File(std::move(file))
    {
    }

    // Writes the whole screen to the file, replacing it.
    Result<void> Show() override;
    // Moves the loop's clock on to the moment instead of sleeping: nothing but the
    // snapshot's own input can come, so waiting would only cost time. With no moment it
    // returns at once.
    void WaitForInput(std::optional<Device::LoopClock::time_point> until) override;
    // Nothing is waited for in real time here.
    void WakeOnReadable(int) override { }
    bool TakeReadable() override { return false; }
    bool QuitRequested() const override { return false; }

private:
    std::filesystem::path File;
};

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
    // Sleeps until then; with no moment it returns at once, since no input can come.
    void WaitForInput(std::optional<Device::LoopClock::time_point> until) override;
    bool QuitRequested() const override { return false; }

private:
    std::filesystem::path File;
};

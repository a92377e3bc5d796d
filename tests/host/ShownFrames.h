// A back end that keeps each frame the screen loop shows, as a window would show it, and
// asks to quit once it has shown enough of them.
#pragma once

#include "display/ScreenBackend.h"

#include <cstdint>
#include <string>
#include <vector>

class ShownFrames : public ScreenBackend {
public:
    explicit ShownFrames(std::size_t enough)
        : Enough(enough)
    {
    }

    Result<void> Show() override
    {
        if (!Failures.empty()) {
            std::string failure = Failures.front();
            Failures.erase(Failures.begin());
            return Failure { failure };
        }
        Device::ScreenSettings screen = Device::Screen();
        const std::uint32_t* pixels = Device::ScreenPixels();
        Frames.emplace_back(pixels, pixels + static_cast<std::size_t>(screen.Width) * screen.Height);
        for (std::uint32_t& pixel : Frames.back())
            pixel &= 0xFFFFFF;
        return {};
    }
    void WaitForInput(std::optional<Device::LoopClock::time_point>) override { }
    void WakeOnReadable(int) override { }
    bool TakeReadable() override { return false; }
    bool QuitRequested() const override { return Frames.size() >= Enough; }

    std::vector<std::vector<std::uint32_t>> Frames;
    // The reasons the next calls fail with, first to last, before a frame is shown.
    std::vector<std::string> Failures;

private:
    std::size_t Enough;
};

// The window back end: the screen in a window on the display, through SDL2 (X11, Wayland
// or KMS/DRM), with the mouse as the stylus.
#pragma once

#include "ScreenBackend.h"
#include "SdlHandles.h"

#include <memory>

class SdlScreen : public ScreenBackend {
public:
    // Opens a window titled "Today" for the device's screen (device.h's Screen, set before),
    // zoom window pixels to a screen pixel, sharp; without a zoom, the largest of 1 to 4
    // that fits the display. Fails with a one-line reason when there is no display.
    static Result<std::unique_ptr<SdlScreen>> Open(std::optional<int> zoom);

    // Copies the screen's pixels to the window.
    Result<void> Show() override;
    // Waits for SDL's events until then: the left mouse button and the mouse moved while
    // it is down become the stylus, in screen pixels; closing the window, Escape or the
    // signals SDL catches (Ctrl+C) ask to quit; an exposed window is shown again.
    void WaitForInput(std::optional<Device::LoopClock::time_point> until) override;
    bool QuitRequested() const override { return Quit; }

private:
    SdlScreen() = default;
    void Handle(const SDL_Event& event);
    void Present();

    std::unique_ptr<SdlVideo> Video;
    SdlWindow Window;
    SdlRenderer Renderer;
    SdlTexture Texture;
    bool StylusDown = false;
    bool Quit = false;
    bool Exposed = false;
};

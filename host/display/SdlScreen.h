// The window back end where there is no X11 display to show it on (X11Screen's), or
// SDL_VIDEODRIVER asks for SDL: the screen in a window through SDL2 (Wayland, KMS/DRM or
// the driver asked for) and its renderer, with the mouse as the stylus.
#pragma once

#include "QuitSignals.h"
#include "ScreenBackend.h"
#include "SdlHandles.h"

#include <memory>
#include <utility>

class SdlScreen : public ScreenBackend {
public:
    // Opens a window titled "Today" for the device's screen (device.h's Screen, set before),
    // zoom window pixels to a screen pixel, sharp; without a zoom, the largest of 1 to 4
    // that fits the display. Fails with a one-line reason when there is no display.
    static Result<std::unique_ptr<SdlScreen>> Open(std::optional<int> zoom);

    // Copies the screen's pixels to the window.
    Result<void> Show() override;
    // Waits for SDL's events until then: the left mouse button and the mouse moved while
    // it is down become the stylus, in screen pixels; closing the window, Escape, Ctrl+C
    // or SIGTERM ask to quit; an exposed window is shown again. SDL can't wait on another
    // descriptor: it is looked at every quarter of a second.
    void WaitForInput(std::optional<Device::LoopClock::time_point> until) override;
    void WakeOnReadable(int descriptor) override { Other = descriptor; }
    bool TakeReadable() override { return true; }
    bool QuitRequested() const override { return Quit || (Signals && Signals->Caught()); }

private:
    SdlScreen() = default;
    // SDL's renderer and the texture it shows; false when SDL could not make them.
    bool OpenRenderer();
    void Handle(const SDL_Event& event);
    // Shows all of the window again.
    void Present();

    std::unique_ptr<QuitSignals> Signals;
    std::unique_ptr<SdlVideo> Video;
    SdlWindow Window;
    SdlRenderer Renderer;
    SdlTexture Texture;
    int Other = -1;
    bool StylusDown = false;
    bool Quit = false;
    bool Exposed = false;
};

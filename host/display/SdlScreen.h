// The window back end: the screen in a window on the display, through SDL2 (X11, Wayland
// or KMS/DRM), with the mouse as the stylus. On X11 the pixels go through Xlib
// (X11Presenter), elsewhere through SDL's renderer.
#pragma once

#include "QuitSignals.h"
#include "ReadyWait.h"
#include "ScreenBackend.h"
#include "SdlHandles.h"
#include "X11Presenter.h"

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
    // or SIGTERM ask to quit; an exposed window is shown again. The display's connection
    // is read only when it has something to read.
    void WaitForInput(std::optional<Device::LoopClock::time_point> until) override;
    void WakeOnReadable(int descriptor) override;
    bool TakeReadable() override { return std::exchange(OtherReadable, Display < 0); }
    bool QuitRequested() const override { return Quit || (Signals && Signals->Caught()); }

private:
    SdlScreen() = default;
    // SDL's renderer and the texture it shows, where the display is no X11 one that
    // X11Presenter takes; false when SDL could not make them.
    bool OpenRenderer();
    void Handle(const SDL_Event& event);
    // Shows all of the window again.
    void Present();
    // The screen pixel under a window pixel.
    POINT ToScreen(int x, int y) const;
    // Sleeps until the display's connection or the other descriptor is readable, a quit
    // signal came, or until; true when the display has something to read.
    bool WaitForDisplay(std::optional<Device::LoopClock::time_point> until);
    // SDL's own wait, for a driver without a descriptor to wait on (or when the kernel
    // gave no epoll descriptor).
    void WaitForSdl(std::optional<Device::LoopClock::time_point> until);

    std::unique_ptr<QuitSignals> Signals;
    std::unique_ptr<ReadyWait> Waiting; // the display, the signals and the other descriptor
    std::unique_ptr<SdlVideo> Video;
    SdlWindow Window;
    std::unique_ptr<X11Presenter> Pixels; // null where SDL's renderer shows the screen
    SdlRenderer Renderer;
    SdlTexture Texture;
    int Display = -1; // the display's connection, which Waiting follows; -1: SDL's own wait
    int Other = -1;
    bool OtherReadable = true;
    // Set once SDL or Xlib talked to the display, which may have left events read from it
    // in Xlib's queue: they are taken before the next wait.
    bool MayHaveRead = true;
    bool StylusDown = false;
    bool Quit = false;
    bool Exposed = false;
};

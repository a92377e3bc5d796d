// The window back end on an X11 display, through Xlib alone: the screen in a window titled
// "Today", zoomed sharply, with the mouse as the stylus. It maps no more than Xlib and the
// connection's own libraries, so that the clock starts and stays as small as a clock should.
#pragma once

#include "DisplayWait.h"
#include "ScreenBackend.h"
#include "X11Display.h"
#include "X11Presenter.h"

#include <memory>
#include <optional>

class X11Screen : public ScreenBackend {
public:
    // Opens the window for the device's screen (device.h's Screen, set before) on the
    // display that $DISPLAY names, zoom window pixels to a screen pixel; without a zoom, the
    // largest of 1 to 4 that fits the work area. Fails with a one-line reason when there is
    // no such display, or it has no visual that takes the screen's pixels as they are.
    static Result<std::unique_ptr<X11Screen>> Open(std::optional<int> zoom);
    ~X11Screen() override;
    X11Screen(const X11Screen&) = delete;
    X11Screen& operator=(const X11Screen&) = delete;

    // Sends what changed of the screen's pixels to the window.
    Result<void> Show() override;
    // Waits for the display's events until then: the left mouse button, and the mouse moved
    // while it is down, become the stylus in screen pixels; closing the window, Escape,
    // Ctrl+C or SIGTERM ask to quit; a window exposed or resized is shown again. The
    // connection is read only when it has something to read.
    void WaitForInput(std::optional<Device::LoopClock::time_point> until) override;
    void WakeOnReadable(int descriptor) override { Waiting->WakeOnReadable(descriptor); }
    bool TakeReadable() override { return Waiting->TakeReadable(); }
    bool QuitRequested() const override { return Quit || Waiting->QuitCaught(); }

private:
    X11Screen() = default;
    // What the window manager and the desktop are told of the window before it is mapped.
    void Announce(int zoom);
    void HandleEvent();

    std::unique_ptr<X11Display> X;
    unsigned long Colours = 0; // the window's colormap, for its visual
    unsigned long Window = 0;
    unsigned long DeleteWindow = 0; // WM_DELETE_WINDOW, the window manager's close
    std::unique_ptr<X11Presenter> Pixels;
    std::unique_ptr<DisplayWait> Waiting;
    bool StylusDown = false;
    bool Quit = false;
    bool Exposed = false;
};

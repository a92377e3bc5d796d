// Shows the device's screen in a window on an X11 display, zoomed sharply, with no answer
// awaited from the server: a wait for one (XSync) each time would cost the clock a wake-up
// of its own once a minute. Only the area the screen says was drawn on since is sent: a
// copy onto the screen reports only the rows that differ from what it held, which is what
// the window shows, so that a minute's change fits the connection's buffer at any zoom and
// the send doesn't wait either. No copy of the screen is kept here: at zoom 1 the pixels go
// from the screen's own. Xlib's names stay in the .cpp.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <vector>

class X11Display;
struct _XGC;

class X11Presenter {
public:
    // For a window of the display, of a visual that takes 0x00RRGGBB pixels as they are
    // (24 bits in 32), width × height window pixels.
    X11Presenter(const X11Display& display, unsigned long window, int width, int height);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Shows that area of the screen's pixels (device.h's Screen size), the area drawn on
    // since the last call (device.h's TakeScreenChanges).
    void Show(const std::uint32_t* pixels, const RECT& area);
    // Lays the screen out again for the window's size, at the largest whole zoom that fits,
    // in the middle, and shows all of it with black around.
    void ShowAll(const std::uint32_t* pixels);
    // Takes the window's size, laid out at the next ShowAll; false when it is the one it
    // had.
    bool Resize(int width, int height);
    // The screen pixel under a window pixel; outside the screen where the black is.
    POINT ToScreen(int x, int y) const;

private:
    // The zoom and the origin for the window's size.
    void LayOut();
    // Sends that area of the screen's pixels, at the zoom.
    void Put(const std::uint32_t* pixels, const RECT& area);

    const X11Display& Connection; // which outlives this
    unsigned long Target; // the window's X id
    _XGC* Context;
    int WindowWidth;
    int WindowHeight;
    int Zoom = 1;
    POINT Origin {}; // where the screen's top left is in the window
    SIZE ShownSize {}; // the screen's size when it was last shown whole; none before
    std::vector<std::uint32_t> Zoomed; // a band of an area's pixels at the zoom, kept for the next
};

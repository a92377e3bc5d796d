// Shows the device's screen in a window on an X11 display, zoomed sharply, with no answer
// awaited from the server: a wait for one (XSync) each time would cost the clock a wake-up
// of its own once a minute. Only the pixels that changed since they were last shown are
// sent (the rectangle around them), so that they fit the connection's buffer at any zoom
// and the send doesn't wait either. Xlib's names stay in the .cpp.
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

    // Shows what changed in that area of the screen's pixels (device.h's Screen size), the
    // area drawn on since the last call.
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
    // Shrinks the area (within the screen) to the rectangle around its pixels that differ
    // from those shown, and takes them as shown; false when none differ.
    bool TakeChanged(const std::uint32_t* pixels, RECT& area);
    // Sends that area of the screen's pixels, at the zoom.
    void Put(const std::uint32_t* pixels, const RECT& area);

    const X11Display& Connection; // which outlives this
    unsigned long Target; // the window's X id
    _XGC* Context;
    int WindowWidth;
    int WindowHeight;
    int Zoom = 1;
    POINT Origin {}; // where the screen's top left is in the window
    std::vector<std::uint32_t> Shown; // the screen's pixels as the window shows them
    std::vector<std::uint32_t> Zoomed; // an area's pixels at the zoom, kept for the next
};

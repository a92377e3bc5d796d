// Shows the device's screen in SDL's window on an X11 display through Xlib, with no answer
// awaited from the server: SDL's present waits for one (XSync) each time, which costs the
// clock a wake-up of its own once a minute. Only the pixels that changed since they were
// last shown are sent (the rectangle around them), so that they fit the connection's buffer
// at any zoom and the send doesn't wait either. Xlib's names stay in the .cpp.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;
struct _XDisplay;
struct _XGC;

class X11Presenter {
public:
    // For a window on an X11 display that takes 0x00RRGGBB pixels as they are (24 bits in
    // 32); null for any other, which SDL's renderer shows.
    static std::unique_ptr<X11Presenter> Open(SDL_Window* window);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Shows what changed in that area of the screen's pixels (device.h's Screen size), the
    // area drawn on since the last call.
    void Show(const std::uint32_t* pixels, const RECT& area);
    // Lays the screen out again for the window's size, at the largest whole zoom that fits,
    // in the middle, and shows all of it with black around.
    void ShowAll(const std::uint32_t* pixels);
    // The screen pixel under a window pixel; outside the screen where the black is.
    POINT ToScreen(int x, int y) const;

private:
    X11Presenter(SDL_Window* window, _XDisplay* connection, unsigned long target, _XGC* context)
        : Sdl(window)
        , Connection(connection)
        , Target(target)
        , Context(context)
    {
    }
    // The zoom and the origin for the window's size.
    void LayOut();
    // Shrinks the area (within the screen) to the rectangle around its pixels that differ
    // from those shown, and takes them as shown; false when none differ.
    bool TakeChanged(const std::uint32_t* pixels, RECT& area);
    // Sends that area of the screen's pixels, at the zoom.
    void Put(const std::uint32_t* pixels, const RECT& area);
    void PutImage(const std::uint32_t* pixels, int stride, int x, int y, int width, int height);

    SDL_Window* Sdl;
    _XDisplay* Connection; // SDL's, which outlives this
    unsigned long Target; // the window's X id
    _XGC* Context;
    int WindowWidth = 0;
    int WindowHeight = 0;
    int Zoom = 1;
    POINT Origin {}; // where the screen's top left is in the window
    std::vector<std::uint32_t> Shown; // the screen's pixels as the window shows them
    std::vector<std::uint32_t> Zoomed; // an area's pixels at the zoom, kept for the next
};

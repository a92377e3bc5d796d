// The connection to the X11 display that $DISPLAY names, closed with its owner, and what the
// back ends on it share: the work area, and sending the screen's pixels (0x00RRGGBB) to a
// window. Xlib's names stay in the .cpp files.
#pragma once

#include "Result.h"

#include "platform/types.h"

#include <cstdint>
#include <memory>

struct _XDisplay;
struct _XGC;

class X11Display {
public:
    // Fails with a one-line reason when $DISPLAY names none or it can't be opened.
    static Result<std::unique_ptr<X11Display>> Open();
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    _XDisplay* Get() const { return Connection; }
    // The display's name, as $DISPLAY gave it.
    const char* Name() const;
    unsigned long Intern(const char* atom) const;
    // Where windows go: the window manager's _NET_WORKAREA, else the whole screen.
    RECT WorkArea() const;
    // Sends pixels, stride a row, to (x, y) of a window of that depth (24 or 32).
    void Put(unsigned long window, _XGC* context, int depth, const std::uint32_t* pixels, int stride, int x, int y,
        int width, int height) const;

private:
    explicit X11Display(_XDisplay* connection);

    _XDisplay* Connection;
    // The error handler before this one's, given back when it closes (Xlib's type for it
    // names a record that can't be declared here).
    void (*Before)() = nullptr;
};

// The screen's device context, for measuring and asking the screen, released when it goes.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

class ScreenContext {
public:
    ScreenContext()
        : Context(GetDC(nullptr))
    {
    }
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;
    ~ScreenContext()
    {
        if (Context)
            ReleaseDC(nullptr, Context);
    }

    // Null when the screen's context couldn't be had.
    HDC Get() const { return Context; }

private:
    HDC Context;
};

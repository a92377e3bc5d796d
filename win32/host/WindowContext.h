// A window's device context, from GetDC to ReleaseDC.
#pragma once

#include <windows.h>

class WindowContext {
public:
    // The context of window, or of the whole display for null; Get() is null when GetDC
    // failed.
    explicit WindowContext(HWND window)
        : Window(window)
        , Context(GetDC(window))
    {
    }
    ~WindowContext()
    {
        if (Context)
            ReleaseDC(Window, Context);
    }
    WindowContext(const WindowContext&) = delete;
    WindowContext& operator=(const WindowContext&) = delete;

    HDC Get() const { return Context; }

private:
    HWND Window;
    HDC Context;
};

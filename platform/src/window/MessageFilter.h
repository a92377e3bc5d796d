// Which messages GetMessage and PeekMessage may take.
#pragma once

#include "platform/window.h"

namespace Platform {

struct MessageFilter {
    HWND Window = nullptr; // null: any window
    UINT First = 0; // First and Last both 0: any message
    UINT Last = 0;

    bool AcceptsNumber(UINT message) const
    {
        return (First == 0 && Last == 0) || (message >= First && message <= Last);
    }

    bool Accepts(HWND window, UINT message) const { return (!Window || window == Window) && AcceptsNumber(message); }
};

} // namespace Platform

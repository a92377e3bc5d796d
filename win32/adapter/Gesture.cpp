// The device's gesture recognition on a desktop, from the window's queue: a tap ends with
// the stylus lifted or moved away, a hold with the stylus still down after the hold time.
#include "platform/mobile.h"

#include <cstdlib>

namespace {

// The device's own: held this long without moving this far along either axis is a hold.
constexpr DWORD HoldTime = 500;
constexpr int BreakDistance = 5;

// Looks at the window's queue without taking anything from it, so that the window still
// gets the input the recogniser saw. Only the first move waiting is seen; a later one that
// moves away is seen once the window has taken the first.
bool EndsTheHold(const SHRGINFO& info)
{
    MSG message;
    if (PeekMessageW(&message, info.hwndClient, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE))
        return true;
    if (!PeekMessageW(&message, info.hwndClient, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE))
        return false;
    // Compared as 16-bit client coordinates, so that a point left of or above the window
    // is near its edge, not 65535 pixels away.
    auto dx = static_cast<SHORT>(LOWORD(message.lParam) - static_cast<WORD>(info.ptDown.x));
    auto dy = static_cast<SHORT>(HIWORD(message.lParam) - static_cast<WORD>(info.ptDown.y));
    return std::abs(dx) > BreakDistance || std::abs(dy) > BreakDistance;
}

} // namespace

// Called from the window's WM_LBUTTONDOWN: the hold is counted from that message's time.
DWORD SHRecognizeGesture(SHRGINFO* info)
{
    if (!info || info->cbSize != sizeof(SHRGINFO) || info->dwFlags != SHRG_RETURNCMD) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!IsWindow(info->hwndClient))
        return 0;
    const DWORD pressed = static_cast<DWORD>(GetMessageTime());
    for (;;) {
        if (EndsTheHold(*info))
            return 0;
        DWORD held = GetTickCount() - pressed;
        if (held >= HoldTime)
            return GN_CONTEXTMENU;
        // Wakes for input that arrives after the look above, or when the hold is over.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, HoldTime - held, QS_MOUSE | QS_POSTMESSAGE);
    }
}

// SHRecognizeGesture's tap and hold: the stylus kept down and still for the hold time gives
// the context menu, waited for as the loop waits.
#include "platform/shell.h"
#include "platform/window.h"
#include "window/LoopWait.h"
#include "window/StylusInput.h"

#include <cstdlib>

using namespace Platform;

namespace {

Device::GestureSettings& Settings()
{
    static Device::GestureSettings settings;
    return settings;
}

// Compared as the client coordinates of stylus messages are, 16 bits each, so that a point
// left of or above the window is near its edge and not 65535 pixels away.
bool MovedAway(HWND window, POINT screenPoint, POINT down)
{
    LPARAM moved = ClientPointParam(window, screenPoint);
    // With down.x 2 and a move to client x -3, the low word is 65533; less 2 that is 65531, which
    // as 16 signed bits is -5.
    auto dx = static_cast<std::int16_t>(LOWORD(moved) - static_cast<WORD>(down.x));
    auto dy = static_cast<std::int16_t>(HIWORD(moved) - static_cast<WORD>(down.y));
    int distance = Settings().BreakDistance;
    return std::abs(dx) > distance || std::abs(dy) > distance;
}

bool EndsTheHold(const SHRGINFO& info)
{
    for (const StylusEvent& event : StylusInput::The().Pending()) {
        if (event.Action != StylusAction::Move || MovedAway(info.hwndClient, event.Point, info.ptDown))
            return true;
    }
    return false;
}

} // namespace

DWORD SHRecognizeGesture(SHRGINFO* info)
{
    if (!info || info->cbSize != sizeof(SHRGINFO) || info->dwFlags != SHRG_RETURNCMD) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<StylusPress> press = StylusInput::The().CurrentPress();
    if (!press || !IsWindow(info->hwndClient))
        return 0;
    // Counted from the press itself, so a late call waits only for what is left.
    auto holdEnds = press->Time + Settings().HoldTime;
    for (;;) {
        // Taken before the events are looked at, so that input arriving after the look makes the
        // count differ from the one given to the wait.
        std::uint64_t seenInput = StylusInput::The().PushCount();
        // Checked before the time, so a lift or a far move already pending wins over an expired
        // hold.
        if (EndsTheHold(*info))
            return 0;
        if (Device::LoopClock::now() >= holdEnds)
            return GN_CONTEXTMENU;
        WaitForInput(seenInput, holdEnds);
    }
}

namespace Device {

void SetGestureSettings(const GestureSettings& settings)
{
    Settings() = settings;
}

GestureSettings Gestures()
{
    return Settings();
}

} // namespace Device

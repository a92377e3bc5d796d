// InvalidateRect and the paint cycle: WM_PAINT is made when it is asked for, never queued,
// and what is invalidated during a paint stays for the next one.
#include "Painting.h"
#include "Invalidation.h"
#include "MessageQueue.h"
#include "StylusInput.h"
#include "platform/device.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

using namespace Platform;

namespace {

// A window none of whose update region can be seen (below the screen's edge, outside its
// parent) is not painted: its update region waits until a move or a show brings it in view.
// onScreen is where the window lies on the screen and clip what of the screen it may draw
// on (VisibleScreenClip).
bool WantsPaint(const Window& window, const RECT& onScreen, const RECT& clip)
{
    if (window.Update.IsEmpty() || window.InvalidatedDuringPaint)
        return false;
    return !IsEmpty(Intersect(clip, Offset(window.Update.Bounds, onScreen.left, onScreen.top)));
}

bool WantsPaint(const Window& window)
{
    return WantsPaint(window, ScreenRect(window), VisibleScreenClip(window));
}

// What a window passes on to its children: where it lies on the screen, and the part of the
// screen they may draw on (empty when it is hidden).
struct Placement {
    RECT OnScreen;
    RECT Clip;
};

// The first window of the tree below handle, in paint order, that wants painting and that
// accept takes. The placement is carried down the tree, where asking each window for its
// own climbs to the top again: a screen of many items is looked through in one step each.
template <typename Accept> HWND FindWantingPaint(HWND handle, const Placement& parent, Accept& accept)
{
    const Window* window = LiveWindow(handle);
    if (!window)
        return nullptr;
    Placement own { Offset(window->Rect, parent.OnScreen.left, parent.OnScreen.top), {} };
    if (window->Style & WS_VISIBLE)
        own.Clip = Intersect(parent.Clip, own.OnScreen);
    if (WantsPaint(*window, own.OnScreen, own.Clip) && accept(*window))
        return handle;
    for (HWND child : window->Children) {
        if (HWND found = FindWantingPaint(child, own, accept))
            return found;
    }
    return nullptr;
}

} // namespace

namespace Platform {

bool TakePaint(MSG& message, const MessageFilter& filter)
{
    Device::ScreenSettings screen = Device::Screen();
    const Placement top { {}, { 0, 0, screen.Width, screen.Height } };
    auto accept = [&](const Window& window) { return filter.Accepts(window.Handle, WM_PAINT); };
    HWND found = nullptr;
    for (HWND window : TopLevelWindows()) {
        if ((found = FindWantingPaint(window, top, accept)))
            break;
    }
    if (!found)
        return false;
    message = { found, WM_PAINT, 0, 0, MessageTime(), StylusInput::The().LastPoint() };
    return true;
}
} // namespace Platform

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase)
{
    Window* window = RequireWindow(handle);
    if (!window)
        return FALSE;
    RECT onScreen = ScreenRect(*window);
    // rect is relative to the window: with its corner at (100, 50), a rect from (10, 10) to (20,
    // 20) becomes (110, 60) to (120, 70) on screen. A null rect takes the whole window.
    RECT part = rect ? Intersect(Offset(*rect, onScreen.left, onScreen.top), onScreen) : onScreen;
    InvalidateTree(handle, part, erase);
    return TRUE;
}

BOOL UpdateWindow(HWND handle)
{
    if (!RequireWindow(handle))
        return FALSE;
    // Each paint may change the tree, so the next window is looked for afresh every time;
    // one that does not clear its update region is not sent another WM_PAINT here.
    // Most updates paint a window or two: those are kept without a heap call.
    std::array<HWND, 8> few {};
    std::size_t fewCount = 0;
    std::vector<HWND> more;
    auto painted = [&](HWND window) {
        auto fewEnd = few.begin() + fewCount;
        return std::find(few.begin(), fewEnd, window) != fewEnd
            || std::find(more.begin(), more.end(), window) != more.end();
    };
    // Leaving out windows already painted ends the loop even if a procedure ignores WM_PAINT and
    // its Update stays filled.
    auto next = [&](const Window& window) { return WantsPaint(window) && !painted(window.Handle); };
    while (HWND target = FindInTree(handle, next)) {
        if (fewCount < few.size())
            few[fewCount++] = target;
        else
            more.push_back(target);
        SendMessageW(target, WM_PAINT, 0, 0);
    }
    return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint)
{
    Window* window = RequireWindow(handle);
    if (!window)
        return nullptr;
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT onScreen = ScreenRect(*window);
    RECT clip = Intersect(VisibleScreenClip(*window), Offset(window->Update.Bounds, onScreen.left, onScreen.top));
    HDC context = window->Paint.Open({ onScreen.left, onScreen.top }, clip);
    // Failing here leaves Update and its erase flag untouched, so the paint can be tried again.
    if (!context) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    *paint = {};
    paint->hdc = context;
    paint->rcPaint = window->Update.Bounds;
    // The flag is cleared and the second region opened before WM_ERASEBKGND is sent, so whatever
    // the handler invalidates counts for the next paint.
    bool erase = std::exchange(window->Update.Erase, false);
    window->InvalidatedDuringPaint = UpdateRegion {};
    if (erase)
        paint->fErase = SendMessageW(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(context), 0) == 0;
    return context;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT*)
{
    Window* window = RequireWindow(handle);
    if (!window)
        return FALSE;
    window->Paint.Close();
    // Without a BeginPaint before it there is no second region, and Update is simply emptied.
    window->Update = window->InvalidatedDuringPaint.value_or(UpdateRegion {});
    window->InvalidatedDuringPaint.reset();
    return TRUE;
}

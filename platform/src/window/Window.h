// A window of the window system, and the tree of all windows.
#pragma once

#include "PaintContext.h"
#include "UpdateRegion.h"
#include "WindowClass.h"

#include <memory>
#include <optional>
#include <vector>

namespace Platform {

struct Window {
    HWND Handle = nullptr;
    std::shared_ptr<WindowClass> Class;
    WNDPROC Procedure = nullptr;
    HWND Parent = nullptr; // not owned; null for a top-level window
    std::vector<HWND> Children; // bottom first
    RECT Rect {}; // in the parent's client coordinates; the screen's for a top-level window
    DWORD Style = 0;
    DWORD ExStyle = 0;
    LONG_PTR Id = 0;
    LONG_PTR UserData = 0;
    UpdateRegion Update;
    // Between BeginPaint and EndPaint: what was invalidated since BeginPaint, which EndPaint
    // keeps.
    std::optional<UpdateRegion> InvalidatedDuringPaint;
    PaintContext Paint;
    bool Destroying = false;
};

// The live window a handle names, or null for a stale, forged or null handle. The pointer
// stays valid until the window is removed, so after anything that may run a window
// procedure the window is looked up again.
Window* LiveWindow(HWND handle);

// As LiveWindow, and sets ERROR_INVALID_WINDOW_HANDLE when there is none.
Window* RequireWindow(HWND handle);

// Adds the window to the table and on top of its parent's children (or of the top-level
// windows) and answers its handle.
HWND AddWindow(std::unique_ptr<Window> window);

// Takes the window out of the tree and the table; its handle is refused from now on.
void RemoveWindow(HWND handle);

// How many windows are alive.
std::size_t LiveWindowCount();

// The top-level windows, bottom first.
const std::vector<HWND>& TopLevelWindows();

// Where the window lies on the screen.
RECT ScreenRect(const Window& window);

// True when the window and all its ancestors are shown.
bool IsShown(const Window& window);

// The part of the screen the window may draw on: its rectangle cut by its ancestors' and
// the screen's; empty when it is not shown.
RECT VisibleScreenClip(const Window& window);

// The deepest shown window under a screen point, or null.
HWND WindowAt(POINT screenPoint);

// ---

template <typename Visit> HWND FindInTree(HWND handle, Visit& visit)
{
    Window* window = LiveWindow(handle);
    if (!window)
        return nullptr;
    if (visit(*window))
        return handle;
    for (HWND child : window->Children) {
        if (HWND found = FindInTree(child, visit))
            return found;
    }
    return nullptr;
}

} // namespace Platform
